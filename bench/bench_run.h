// Running a benchmarked program: one fork and exec with its streams on /dev/null, its time and
// peak memory; the medians; a scratch directory.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

struct Sample {
    double seconds = 0;
    long peak_kib = 0;
    bool ok = false;  // exited with status 0
};

using Argv = std::vector<std::string>;

inline Sample finish(pid_t pid, std::chrono::steady_clock::time_point start) {
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return {seconds, usage.ru_maxrss, ok};
}

[[noreturn]] inline void exec_in(const std::string& dir, const Argv& argv) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
}

/// Where a run's standard output goes.
enum class Output { null, file, pipe };

// Standard input on /dev/null, standard output to `output` (a file: `file`, made afresh; a pipe:
// drained here as the run writes it), standard error to `error_fd` (or /dev/null). The file
// left by the run before is removed before the clock starts: truncating it would charge one
// run with giving up the pages another wrote, and the rounds' order always puts the same run
// after the same other.
inline Sample run_to(const std::string& dir, const Argv& argv, Output output,
                     const std::string& file = "", int error_fd = -1) {
    int pipe_ends[2] = {-1, -1};
    if (output == Output::pipe && pipe(pipe_ends) != 0) std::exit(1);
    if (output == Output::file) unlink(file.c_str());
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        if (output == Output::file) {
            int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, 1);
        } else if (output == Output::pipe) {
            dup2(pipe_ends[1], 1);
            close(pipe_ends[0]);
            close(pipe_ends[1]);
        } else {
            dup2(null, 1);
        }
        dup2(error_fd >= 0 ? error_fd : null, 2);
        exec_in(dir, argv);
    }
    if (output == Output::pipe) {
        close(pipe_ends[1]);
        static char drain[65536];
        while (read(pipe_ends[0], drain, sizeof drain) > 0) {
        }
        close(pipe_ends[0]);
    }
    Sample sample = finish(pid, start);
    if (!sample.ok) std::fprintf(stderr, "%s failed in %s\n", argv[0].c_str(), dir.c_str());
    return sample;
}

// Standard input and output on /dev/null; standard error to `error_fd` (or /dev/null).
inline Sample run_redirected(const std::string& dir, const Argv& argv, int error_fd = -1) {
    return run_to(dir, argv, Output::null, "", error_fd);
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/// A new directory under TMPDIR named `prefix`-XXXXXX, which the program names as it names any
/// long directory name (a generated BASE~N). Ends the bench when none can be made.
inline std::string scratch_dir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    return pattern;
}

/// A copy in `dir` of the program at `path`, the one timed. A program just written by the linker
/// can take longer to start than the same bytes written by a plain copy, the way installing
/// writes it (0.2 to 0.3 ms a run on this machine, for velpanel); the copy times what users run.
inline std::string timed_copy(const std::string& path, const std::string& dir) {
    namespace fs = std::filesystem;
    fs::path to = fs::path(dir) / fs::path(path).filename();
    fs::copy_file(path, to, fs::copy_options::overwrite_existing);
    fs::permissions(to, fs::perms::owner_all, fs::perm_options::add);
    return to.string();
}

}  // namespace bench
