// Runs the built programs as users do: in a directory of the test's, with the streams
// redirected to files and captured.
#pragma once

#include <sys/types.h>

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
    std::string errors;  ///< everything written to standard error
    bool timed_out = false;
};

/// Where a started run's standard output goes.
enum class OutputTo { file, full_device, closed };

/// A run started and not yet waited for.
struct StartedRun {
    pid_t pid = -1;
    std::string input_path;
    std::string output_path;
    std::string error_path;
};

/// Starts velpanel as run_velpanel does, with standard output as `output` says and standard
/// error kept.
StartedRun start_velpanel(const std::string& dir, const std::vector<std::string>& args,
                          const std::string& input = "", OutputTo output = OutputTo::file);
/// Waits for the run to end, killing it after `timeout_seconds`.
RunResult finish_run(StartedRun& run, int timeout_seconds = 30);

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
