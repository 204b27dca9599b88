// The subcommands of `vsf`, each returning the command's exit status: 0 only when all it was
// asked to write was written and all it read was whole, 1 a problem of a file, 2 trouble (a
// file that cannot be read or written, bad usage).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lint_format.h"

namespace vsf_command {

/// Exit statuses, as cmp and diff have them.
inline constexpr int status_sound = 0;
inline constexpr int status_problem = 1;
inline constexpr int status_trouble = 2;

/// "vsf: WHAT: message" on standard error.
void report_error(const std::string& what, const std::string& message);

/// A damaged index is a problem, reported instead of the table; other problems the check finds
/// follow the table. So for show.
int run_list(const std::string& path, bool json);
/// "-" reads standard input; `verbose` says "FILE: OK" of a sound file; `json` gives the
/// problems, and the files that cannot be read, as one JSON array.
int run_check(const std::vector<std::string>& paths, bool verbose = false, bool json = false);
/// `raw`: the bytes as stored, line terminators included.
int run_show(const std::string& path, const std::string& screen, bool raw);
/// Writes nothing for a damaged file unless `force`; to standard output without `out` or with
/// "-", else over `out` only once the whole screen file is written.
int run_extract(const std::string& path, const std::optional<std::string>& out, bool force = false);
/// The DOS name under which velpanel reaches each path.
int run_dosname(const std::vector<std::string>& paths);
/// Errors fail a file; printed warnings too when `choice.strict`. With `fix` each file is
/// mended, or with `diff` too its change printed. "-" reads standard input.
int run_lint(const std::vector<std::string>& paths, const LintChoice& choice, bool fix = false,
             bool diff = false);
int fix_file(const std::string& path, const LintChoice& choice, bool diff);
/// A screen file as UTF-8 text, and back; standard output without `out`.
int run_decode(const std::string& path, const std::optional<std::string>& out);
int run_encode(const std::string& path, const std::optional<std::string>& out);

}  // namespace vsf_command
