// Runs the built vsf command with its output captured.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace testing_vsf {

struct CommandResult {
    int status = -1;
    std::string out;
    std::string err;
};

/// Runs vsf with `args` in `dir`; `env` entries (NAME, value) are set, LC_ALL, LC_CTYPE and
/// LANG cleared first so that only those given count.
CommandResult run_vsf(const std::string& dir, const std::vector<std::string>& args,
                      const std::vector<std::pair<std::string, std::string>>& env = {});

/// The same with standard input read from `in` and, unless `out` is empty, standard output
/// written to `out` (such as /dev/full) instead of being captured.
CommandResult run_vsf_with(const std::string& dir, const std::vector<std::string>& args,
                           const std::string& in, const std::string& out = "");

}  // namespace testing_vsf
