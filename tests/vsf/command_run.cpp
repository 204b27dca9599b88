/*
 * Runs the vsf binary in a forked child with its standard streams on files, waits for it, and
 * returns its status with what it wrote. Both public calls end in the same helper: one feeds
 * /dev/null and captures everything, the other takes an input path and, if given, an output path
 * that is never read back. Because files and not pipes hold the output, the parent can wait first
 * and read afterwards.
 */
#include "command_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "run_support.h"

namespace testing_vsf {

namespace {

std::string temp_file() {
    const char* tmp = std::getenv("TMPDIR");
    // mkstemp writes the chosen name over the X's, so it needs the string's own writable buffer.
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/vsf-output-XXXXXX";
    int fd = mkstemp(path.data());
    if (fd < 0) throw std::runtime_error("mkstemp failed");
    close(fd);
    return path;
}

CommandResult run(const std::string& dir, const std::vector<std::string>& args,
                  const std::vector<std::pair<std::string, std::string>>& env,
                  const std::string& in_path, const std::string& given_out) {
    std::string out_path = given_out.empty() ? temp_file() : given_out;
    std::string err_path = temp_file();
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        int in = open(in_path.c_str(), O_RDONLY);
        // The three opens come before chdir, so relative paths count from the caller's directory.
        // Without O_CREAT a given output must already exist.
        int out = open(out_path.c_str(), O_WRONLY | (given_out.empty() ? O_TRUNC : 0));
        int err = open(err_path.c_str(), O_WRONLY | O_TRUNC);
        if (in < 0 || out < 0 || err < 0 || chdir(dir.c_str()) != 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) unsetenv(name);
        for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>(VSF_BINARY)};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    CommandResult result;
    // Death by a signal is told apart as a shell does it: signal 11 gives 139.
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    if (given_out.empty()) {
        result.out = test_support::read_file(out_path);
        unlink(out_path.c_str());
    }
    result.err = test_support::read_file(err_path);
    unlink(err_path.c_str());
    return result;
}

}  // namespace

CommandResult run_vsf(const std::string& dir, const std::vector<std::string>& args,
                      const std::vector<std::pair<std::string, std::string>>& env) {
    return run(dir, args, env, "/dev/null", "");
}

CommandResult run_vsf_with(const std::string& dir, const std::vector<std::string>& args,
                           const std::string& in, const std::string& out) {
    return run(dir, args, {}, in, out);
}

}  // namespace testing_vsf
