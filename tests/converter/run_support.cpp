#include "run_support.h"

#include <fcntl.h>
#include <signal.h>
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
    if (const char* wrapper = std::getenv("VELPANEL_WRAPPER"); wrapper && *wrapper) {
        std::istringstream words(wrapper);
        for (std::string word; words >> word;) command.push_back(word);
    }
    command.push_back(VELPANEL_BINARY);
    command.insert(command.end(), args.begin(), args.end());
    return command;
}

[[noreturn]] void exec_child(const std::string& dir, std::vector<std::string> command,
                             const std::string& input_path, const std::string& output_path) {
    int in = open(input_path.c_str(), O_RDONLY);
    int out = open(output_path.c_str(), O_WRONLY | O_TRUNC);
    int null = open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0 || null < 0 || chdir(dir.c_str()) != 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(null, 2);
    setsid();  // no controlling terminal: the run is a script's run
    std::vector<char*> argv;
    for (auto& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

}  // namespace

RunResult run_velpanel(const std::string& dir, const std::vector<std::string>& args,
                       const std::string& input, int timeout_seconds,
                       const std::vector<std::string>& prefix) {
    std::string input_path = stage_input(input);
    std::string output_path = stage_input("");
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) exec_child(dir, command_line(prefix, args), input_path, output_path);
    RunResult result;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    int wstatus = 0;
    while (waitpid(pid, &wstatus, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &wstatus, 0);
            result.timed_out = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    result.output = read_file(output_path);
    unlink(input_path.c_str());
    unlink(output_path.c_str());
    return result;
}

}  // namespace test_support
