/*
 * Runs the velpanel program as a child process with its three standard streams on temporary files,
 * and gathers its exit status and output. A StartedRun carries the process id and the file paths
 * from the start to finish_run, which reaps the child and removes the files, so each started run
 * needs one finish_run. Between the two a test can act on the running process; run_velpanel does
 * both in one call.
 */
#include "run_support.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace test_support {

namespace fs = std::filesystem;

namespace {

// The child's standard input comes from a file so that it is never a terminal.
std::string stage_input(const std::string& input) {
    std::string path = (fs::temp_directory_path() / "velpanel-input-XXXXXX").string();
    // Creates the file and writes the unique name over the X's in path, which is then used to fill
    // the file.
    int fd = mkstemp(path.data());
    if (fd < 0) throw std::runtime_error("mkstemp failed");
    close(fd);
    write_file(path, input);
    return path;
}

// The whole command line: prefix, wrapper, the program and its arguments.
std::vector<std::string> command_line(const std::vector<std::string>& prefix,
                                      const std::vector<std::string>& args) {
    std::vector<std::string> command(prefix);
    // An unset or empty variable adds nothing. The value is split at white space without regard to
    // quotes, so a wrapper's argument cannot contain a blank.
    if (const char* wrapper = std::getenv("VELPANEL_WRAPPER"); wrapper && *wrapper) {
        std::istringstream words(wrapper);
        for (std::string word; words >> word;) command.push_back(word);
    }
    command.push_back(VELPANEL_BINARY);
    command.insert(command.end(), args.begin(), args.end());
    return command;
}

[[noreturn]] void exec_child(const std::string& dir, std::vector<std::string> command,
                             const StartedRun& run, OutputTo output) {
    int in = open(run.input_path.c_str(), O_RDONLY);
    // Every write to /dev/full fails as on a full disk. The ordinary output files are opened
    // without O_CREAT and must exist already.
    int out = output == OutputTo::full_device ? open("/dev/full", O_WRONLY)
                                              : open(run.output_path.c_str(), O_WRONLY | O_TRUNC);
    int err = open(run.error_path.c_str(), O_WRONLY | O_TRUNC);
    // The files are opened before the change of directory, so their paths still resolve from the
    // parent's. Leaving by _exit keeps the forked copy from running the test program's exit
    // handlers or flushing its buffers.
    if (in < 0 || out < 0 || err < 0 || chdir(dir.c_str()) != 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (output == OutputTo::closed) close(1);
    setsid();  // no controlling terminal: the run is a script's run
    rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);  // a run ended by SIGQUIT leaves no core behind
    std::vector<char*> argv;
    // The pointers lead into command, this function's own copy, which stays alive until the
    // program is replaced.
    for (auto& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only when execvp fails; 127 is also the shell's status for a command not found.
    _exit(127);
}

StartedRun start_with(const std::string& dir, const std::vector<std::string>& command,
                      const std::string& input, OutputTo output) {
    StartedRun run;
    run.input_path = stage_input(input);
    // Empty files made before the fork, ready for the child to open.
    run.output_path = stage_input("");
    run.error_path = stage_input("");
    run.pid = fork();
    if (run.pid < 0) throw std::runtime_error("fork failed");
    if (run.pid == 0) exec_child(dir, command, run, output);
    return run;
}

}  // namespace

StartedRun start_velpanel(const std::string& dir, const std::vector<std::string>& args,
                          const std::string& input, OutputTo output) {
    return start_with(dir, command_line({}, args), input, output);
}

RunResult finish_run(StartedRun& run, int timeout_seconds) {
    RunResult result;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    int wstatus = 0;
    // With WNOHANG the call returns 0 as long as the child runs, which allows the deadline to be
    // checked between short sleeps.
    while (waitpid(run.pid, &wstatus, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(run.pid, SIGKILL);
            // Waits for the killed child, so that no zombie stays behind and wstatus holds its
            // end.
            waitpid(run.pid, &wstatus, 0);
            result.timed_out = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // An end by signal is reported as shells do it: SIGKILL, number 9, gives 137, also after a
    // timeout.
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    result.output = read_file(run.output_path);
    result.errors = read_file(run.error_path);
    for (const std::string& path : {run.input_path, run.output_path, run.error_path}) {
        unlink(path.c_str());
    }
    return result;
}

RunResult run_velpanel(const std::string& dir, const std::vector<std::string>& args,
                       const std::string& input, int timeout_seconds,
                       const std::vector<std::string>& prefix) {
    StartedRun run = start_with(dir, command_line(prefix, args), input, OutputTo::file);
    return finish_run(run, timeout_seconds);
}

}  // namespace test_support
