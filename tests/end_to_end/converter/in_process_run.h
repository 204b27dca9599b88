// Runs the converter inside the test process, so that a test can replace host calls.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "support/process_run.h"
#include "support/redirected_run.h"
#include "textio/files/dos_host.h"

namespace test_support {

/// Converts `name` with `dir` as the working directory, both streams redirected: standard input
/// empty, standard output captured in `RunResult::output`.
inline RunResult run_in_process(const std::string& dir, const std::string& name) {
    namespace fs = std::filesystem;
    std::string output_path = (fs::temp_directory_path() / "velpanel-output-XXXXXX").string();
    int out = mkstemp(output_path.data());
    int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (out < 0 || in < 0) throw std::runtime_error("no output file");
    fs::path previous = fs::current_path();
    fs::current_path(dir);
    textio::take_working_directory();

    RunResult result;
    result.status = run_redirected(in, out, name);

    fs::current_path(previous);
    textio::take_working_directory();
    close(in);
    close(out);
    result.output = read_file(output_path);
    unlink(output_path.c_str());
    return result;
}

}  // namespace test_support
