// The subcommands of `vsf`, each returning the command's exit status: 0 sound, 1 a problem
// found, 2 a file that cannot be read.
#pragma once

#include <optional>
#include <string>
#include <vector>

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
/// Errors fail a file; warnings too when `strict`.
int run_lint(const std::vector<std::string>& paths, bool json, bool strict);

}  // namespace vsf_command
