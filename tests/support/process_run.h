// Runs the built programs as users do: in a directory of the test's, with the streams
// redirected to files and captured.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/files.h"
#include "support/scratch_dir.h"

namespace test_support {

/// A file of its own under TMPDIR (else /tmp), made empty; the caller removes it.
std::string temp_file(const std::string& prefix);

struct RunResult {
    int status = -1;     ///< exit status, or 128 + signal
    std::string output;  ///< everything written to standard output
    bool timed_out = false;
};

/// Runs velpanel with the arguments in `dir`, standard input fed from `input`, standard output
/// captured, standard error discarded; killed after `timeout_seconds`. `prefix` is a command
/// that runs the program (such as one that changes the user). The environment variable
/// VELPANEL_WRAPPER, when set, is a further command in front (valgrind, for one).
RunResult run_velpanel(const std::string& dir, const std::vector<std::string>& args,
                       const std::string& input = "", int timeout_seconds = 30,
                       const std::vector<std::string>& prefix = {});

struct CommandResult {
    int status = -1;
    std::string out;
    std::string err;
};

/// Runs vsf with `args` in `dir`, standard input empty; `env` entries (NAME, value) are set,
/// LC_ALL, LC_CTYPE and LANG cleared first so that only those given count.
CommandResult run_vsf(const std::string& dir, const std::vector<std::string>& args,
                      const std::vector<std::pair<std::string, std::string>>& env = {});

}  // namespace test_support
