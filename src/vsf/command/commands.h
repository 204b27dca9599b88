// The subcommands of `vsf`, each returning the command's exit status: 0 sound, 1 a problem
// found, 2 a file that cannot be read.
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

int run_list(const std::string& path, bool json);
int run_check(const std::vector<std::string>& paths);
int run_show(const std::string& path, const std::string& screen, bool raw);
int run_extract(const std::string& path, const std::optional<std::string>& out);
/// The DOS name under which velpanel reaches each path.
int run_dosname(const std::vector<std::string>& paths);
/// Errors fail a file; printed warnings too when `choice.strict`. With `fix` each file is
/// mended, or with `diff` too its change printed.
int run_lint(const std::vector<std::string>& paths, const LintChoice& choice, bool fix = false,
             bool diff = false);
int fix_file(const std::string& path, const LintChoice& choice, bool diff);
/// A screen file as UTF-8 text, and back; standard output without `out`.
int run_decode(const std::string& path, const std::optional<std::string>& out);
int run_encode(const std::string& path, const std::optional<std::string>& out);

}  // namespace vsf_command
