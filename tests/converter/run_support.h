// Runs the real velpanel binary in a scratch directory with redirected streams.
#pragma once

#include <string>
#include <vector>

#include "support/files.h"
#include "support/scratch_dir.h"

namespace test_support {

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

}  // namespace test_support
