/*
 * Runs a program in a forked child with its streams redirected to files, waits for it under a
 * deadline, and hands back its status and what it wrote. The one-call runs go through run_child,
 * which forks, lets exec_child set up and replace the child, and polls in wait_for; their
 * temporary files vanish on return. A started run is split in two instead: start_velpanel forks
 * and returns the paths and process id, and finish_run must follow to reap the child, read the
 * files and delete them. In both forms output is read only after the child has ended.
 */
#include "support/process_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace test_support {

namespace {

// The streams a child gets: standard input from a file, so that it is never a terminal.
struct Streams {
    // Paths, not contents; the child opens them itself. None is opened with O_CREAT, so each must
    // exist before the fork.
    std::string in, out, err;
};

// What the child does before the program runs.
struct ChildSetup {
    bool own_session = false;
    OutputTo output = OutputTo::file;
    bool clear_locale = false;
    // Applied after the locale variables are cleared, so a LANG or LC_ALL given here survives the
    // clearing.
    std::vector<std::pair<std::string, std::string>> env;
};

// Runs in the forked child and must not return, or a second copy of the test process would carry
// on. Failures leave through _exit, which skips the exit handlers and stream buffers inherited
// from the parent: 126 when the set-up fails, 127 when the program cannot be started.
[[noreturn]] void exec_child(const std::string& dir, std::vector<std::string> command,
                             const Streams& streams, const ChildSetup& setup) {
    int in = open(streams.in.c_str(), O_RDONLY);
    int out = setup.output == OutputTo::full_device ? open("/dev/full", O_WRONLY)
                                                    : open(streams.out.c_str(), O_WRONLY | O_TRUNC);
    int err = open(streams.err.c_str(), O_WRONLY | O_TRUNC);
    // The streams are opened before the directory changes, so relative stream paths still refer to
    // the caller's directory.
    if (in < 0 || out < 0 || err < 0 || chdir(dir.c_str()) != 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // Here descriptor 1 is not open at all, whereas with full_device it is open but every write
    // fails.
    if (setup.output == OutputTo::closed) close(1);
    if (setup.own_session) setsid();  // no controlling terminal: the run is a script's run
    rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);  // a run ended by SIGQUIT leaves no core behind
    if (setup.clear_locale) {
        for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) unsetenv(name);
    }
    for (const auto& [name, value] : setup.env) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    // The pointers refer to the strings of this function's own copy of the command, which must
    // stay unchanged until exec; the list has to end with a null pointer.
    for (auto& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    // A name without a slash is looked up in PATH, so a prefix or wrapper can be given by its bare
    // name.
    execvp(argv[0], argv.data());
    _exit(127);
}

// Waits for the child; past the deadline it is killed. Returns the wait status.
int wait_for(pid_t pid, int timeout_seconds, bool& timed_out) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    int wstatus = 0;
    // With WNOHANG the call returns 0 while the child is still running, so the loop polls every 2
    // ms until it ends or the deadline passes.
    while (waitpid(pid, &wstatus, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // A killed child still has to be reaped; this wait also fills in the status, which
            // then reports SIGKILL.
            waitpid(pid, &wstatus, 0);
            timed_out = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return wstatus;
}

int status_of(int wstatus) {
    // An exit with 2 gives 2; an end by SIGKILL, signal 9, gives 137.
    return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

struct Finished {
    int status;
    // Kept apart from the status because a program may itself exit with 137.
    bool timed_out = false;
};

Finished run_child(const std::string& dir, const std::vector<std::string>& command,
                   const Streams& streams, const ChildSetup& setup, int timeout_seconds) {
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    // The child never comes back from this call, so the lines below run only in the parent.
    if (pid == 0) exec_child(dir, command, streams, setup);
    Finished finished{};
    finished.status = status_of(wait_for(pid, timeout_seconds, finished.timed_out));
    return finished;
}

// The whole command line: prefix, wrapper, the program and its arguments.
std::vector<std::string> velpanel_command(const std::vector<std::string>& prefix,
                                          const std::vector<std::string>& args) {
    std::vector<std::string> command(prefix);
    if (const char* wrapper = std::getenv("VELPANEL_WRAPPER"); wrapper && *wrapper) {
        // The wrapper is split at white space only, with no regard for quotes: "valgrind -q"
        // becomes two words.
        std::istringstream words(wrapper);
        for (std::string word; words >> word;) command.push_back(word);
    }
    command.push_back(VELPANEL_BINARY);
    command.insert(command.end(), args.begin(), args.end());
    return command;
}

// A file of the run's, removed when the run is done with it.
class TempFile {
  public:
    explicit TempFile(const std::string& prefix) : path_(temp_file(prefix)) {}
    ~TempFile() { unlink(path_.c_str()); }
    // A copy would delete the same file a second time, and while the other object still needs it.
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

}  // namespace

std::string temp_file(const std::string& prefix) {
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "XXXXXX";
    // Creates the file and overwrites the six X characters in place, so path holds the real name
    // afterwards.
    int fd = mkstemp(path.data());
    if (fd < 0) throw std::runtime_error("mkstemp failed");
    close(fd);
    return path;
}

StartedRun start_velpanel(const std::string& dir, const std::vector<std::string>& args,
                          const std::string& input, OutputTo output) {
    StartedRun run;
    // Plain paths rather than TempFile, since the files must outlive this call until finish_run
    // removes them.
    run.input_path = temp_file("velpanel-input-");
    run.output_path = temp_file("velpanel-output-");
    run.error_path = temp_file("velpanel-error-");
    write_file(run.input_path, input);
    ChildSetup setup;
    setup.own_session = true;
    setup.output = output;
    std::vector<std::string> command = velpanel_command({}, args);
    run.pid = fork();
    if (run.pid < 0) throw std::runtime_error("fork failed");
    if (run.pid == 0) {
        exec_child(dir, command, Streams{run.input_path, run.output_path, run.error_path}, setup);
    }
    return run;
}

RunResult finish_run(StartedRun& run, int timeout_seconds) {
    RunResult result;
    // Waiting comes first: the files are complete only once the child has ended. The child is
    // reaped here, so a run is finished once.
    result.status = status_of(wait_for(run.pid, timeout_seconds, result.timed_out));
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
    TempFile in("velpanel-input-"), out("velpanel-output-");
    write_file(in.path(), input);
    ChildSetup setup;
    setup.own_session = true;
    Finished finished =
        run_child(dir, velpanel_command(prefix, args), Streams{in.path(), out.path(), "/dev/null"},
                  setup, timeout_seconds);
    // The errors text stays empty, as standard error went to /dev/null.
    RunResult result;
    result.status = finished.status;
    result.timed_out = finished.timed_out;
    result.output = read_file(out.path());
    return result;
}

CommandResult run_vsf(const std::string& dir, const std::vector<std::string>& args,
                      const std::vector<std::pair<std::string, std::string>>& env) {
    TempFile out("vsf-output-"), err("vsf-error-");
    ChildSetup setup;
    setup.clear_locale = true;
    setup.env = env;
    std::vector<std::string> command{VSF_BINARY};
    command.insert(command.end(), args.begin(), args.end());
    // Long enough for any command on a large file; a hang still ends the test.
    Finished finished =
        run_child(dir, command, Streams{"/dev/null", out.path(), err.path()}, setup, 120);
    // There is no time-out flag in this result; a run killed at the deadline shows as status 137.
    CommandResult result;
    result.status = finished.status;
    result.out = read_file(out.path());
    result.err = read_file(err.path());
    return result;
}

}  // namespace test_support
