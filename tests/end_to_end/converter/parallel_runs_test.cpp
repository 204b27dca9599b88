// Conversions run at the same time, as batch scripts and make -j run them: runs in one directory
// wait for each other and each gives what a lone run gives; runs elsewhere do not wait.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <thread>

#include "support/process_run.h"

namespace {

using namespace test_support;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Eight screen files of different sizes and line ends, some lines with trailing blanks or over
// 80 characters.
std::map<std::string, std::string> screen_files() {
    std::map<std::string, std::string> files;
    for (int k = 0; k < 8; ++k) {
        const std::string end = k % 3 == 2 ? "\r" : "\r\n";
        const int screens = 2 + k % 3;
        const int length = 100 + 150 * k;
        std::string text;
        for (int s = 0; s < screens; ++s) {
            text += "!F" + std::to_string(k) + "S" + std::to_string(s) + "," +
                    std::to_string(length + s) + " file " + std::to_string(k) + end;
        }
        for (int s = 0; s < screens; ++s) {
            text += "----" + end;
            for (int i = 0; i < length + s; ++i) {
                std::string line = "F" + std::to_string(k) + " screen " + std::to_string(s) +
                                   " line " + std::to_string(i);
                if (i % 7 == 0) line += "   ";
                if (i % 50 == 0) line += std::string(90, '=');
                text += line + end;
            }
        }
        files["F" + std::to_string(k) + ".SCR"] = text + "trailer" + end;
    }
    return files;
}

// Equal bytes; a difference is shown by where it starts, not by megabytes of transcript.
::testing::AssertionResult same_bytes(const std::string& got, const std::string& expected) {
    if (got == expected) return ::testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
    return ::testing::AssertionFailure()
           << got.size() << " bytes where " << expected.size() << " were expected, first "
           << "difference at byte " << at << ": \"" << got.substr(at, 60) << "\" instead of \""
           << expected.substr(at, 60) << "\"";
}

std::string target_of(const std::string& source_name) {
    return source_name.substr(0, source_name.find('.')) + ".VSF";
}

/// What a lone run of one file gives.
struct Outcome {
    int status = -1;
    std::string transcript;
    std::string target;
};

std::map<std::string, Outcome> lone_runs(const std::map<std::string, std::string>& files) {
    std::map<std::string, Outcome> outcomes;
    for (const auto& [name, text] : files) {
        ScratchDir dir;
        write_file(dir.file(name), text);
        RunResult run = run_velpanel(dir.path(), {name});
        outcomes[name] = Outcome{run.status, run.output, read_file(dir.file(target_of(name)))};
    }
    return outcomes;
}

// Every file of the directory at once, eight runs at a time, as `xargs -P 8` runs them; each
// run's status and transcript go to `results`.
void run_all_at_once(const std::string& dir, const std::string& results) {
    std::string script = "cd '" + dir + "' && printf '%s\\0' *.SCR | xargs -0 -n 1 -P 8 sh -c " +
                         "'\"$0\" \"$2\" >\"$1/$2.out\"; echo $? >\"$1/$2.status\"' '" +
                         VELPANEL_BINARY + "' '" + results + "'";
    ASSERT_EQ(std::system(script.c_str()), 0);
}

TEST(ParallelRuns, EightRunsInOneDirectoryGiveWhatLoneRunsGive) {
    std::map<std::string, std::string> good = screen_files();
    std::map<std::string, std::string> with_malformed = good;
    // No comma in its first control line.
    with_malformed["F5.SCR"] = "!F5S0 300\r\n----\r\nline\r\n";
    for (const auto* files : {&good, &with_malformed}) {
        SCOPED_TRACE(files == &good ? "all well formed" : "F5.SCR malformed");
        std::map<std::string, Outcome> lone = lone_runs(*files);
        ScratchDir dir;
        std::vector<std::string> expected_entries;
        for (const auto& [name, text] : *files) {
            write_file(dir.file(name), text);
            expected_entries.push_back(name);
            expected_entries.push_back(target_of(name));
        }
        std::sort(expected_entries.begin(), expected_entries.end());
        for (int round = 0; round < 5; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            ScratchDir results;
            run_all_at_once(dir.path(), results.path());
            for (const auto& [name, outcome] : lone) {
                SCOPED_TRACE(name);
                EXPECT_EQ(read_file(results.file(name + ".status")),
                          std::to_string(outcome.status) + "\n");
                EXPECT_TRUE(same_bytes(read_file(results.file(name + ".out")), outcome.transcript));
                EXPECT_TRUE(same_bytes(read_file(dir.file(target_of(name))), outcome.target));
            }
            EXPECT_EQ(list_dir(dir.path()), expected_entries);
            for (const auto& [name, text] : *files) fs::remove(dir.file(target_of(name)));
        }
        EXPECT_EQ(lone.at("F5.SCR").status, files == &good ? 0 : 1);
        EXPECT_EQ(lone.at("F5.SCR").target.empty(), files != &good);
    }
}

/// A run of the program in the background, standard input from a file (empty unless given)
/// and standard output into one.
class BackgroundRun {
  public:
    BackgroundRun(const std::string& dir, const std::string& name, const std::string& output,
                  const std::string& input = "/dev/null") {
        pid_ = fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            int in = open(input.c_str(), O_RDONLY);
            int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (in < 0 || out < 0 || chdir(dir.c_str()) != 0) _exit(126);
            dup2(in, 0);
            dup2(out, 1);
            setsid();
            execl(VELPANEL_BINARY, VELPANEL_BINARY, name.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~BackgroundRun() {
        if (running()) kill(pid_, SIGKILL);
        if (!reaped_) waitpid(pid_, nullptr, 0);
    }
    BackgroundRun(const BackgroundRun&) = delete;
    BackgroundRun& operator=(const BackgroundRun&) = delete;

    pid_t pid() const { return pid_; }
    bool running() {
        if (reaped_) return false;
        if (waitpid(pid_, &status_, WNOHANG) == 0) return true;
        reaped_ = true;
        return false;
    }
    /// The exit status, or -1 when the run takes longer than `limit`.
    int finish(std::chrono::seconds limit) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (running()) {
            if (std::chrono::steady_clock::now() > deadline) return -1;
            std::this_thread::sleep_for(2ms);
        }
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
    }

  private:
    pid_t pid_ = -1;
    int status_ = 0;
    bool reaped_ = false;
};

// A screen file large enough that its conversion can be caught with its work file open.
std::string large_screen_file() {
    std::string text = "!BIG,30000\r\n----\r\n";
    for (int i = 0; i < 30000; ++i) {
        text += "line " + std::to_string(i) + " " + std::string(200, 'x') + "\r\n";
    }
    return text;
}

TEST(ParallelRuns, RunElsewhereDoesNotWaitForAStoppedHolder) {
    std::map<std::string, std::string> files = screen_files();
    files = {
        {"BIG.SCR", large_screen_file()}, {"F1.SCR", files["F1.SCR"]}, {"F2.SCR", files["F2.SCR"]}};
    std::map<std::string, Outcome> lone = lone_runs(files);
    ScratchDir held;
    ScratchDir elsewhere;
    ScratchDir outputs;
    write_file(held.file("BIG.SCR"), files["BIG.SCR"]);
    write_file(held.file("F1.SCR"), files["F1.SCR"]);
    write_file(elsewhere.file("F2.SCR"), files["F2.SCR"]);

    // The holder is stopped while its work file exists, so between its opens and its deletion.
    BackgroundRun holder(held.path(), "BIG.SCR", outputs.file("big.out"));
    auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!file_exists(held.file("VELPANEL.TMP")) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(100us);
    }
    ASSERT_EQ(kill(holder.pid(), SIGSTOP), 0);
    ASSERT_TRUE(file_exists(held.file("VELPANEL.TMP"))) << "the holder ended before it was stopped";

    BackgroundRun waiter(held.path(), "F1.SCR", outputs.file("f1.out"));
    RunResult other = run_velpanel(elsewhere.path(), {"F2.SCR"}, "", 20);
    EXPECT_FALSE(other.timed_out);
    EXPECT_EQ(other.status, 0);
    EXPECT_TRUE(same_bytes(other.output, lone["F2.SCR"].transcript));
    EXPECT_TRUE(same_bytes(read_file(elsewhere.file("F2.VSF")), lone["F2.SCR"].target));

    // A run in the held directory waits before it touches anything there, with what it wrote
    // before it began to wait sent out, and nothing more.
    const std::string& f1_transcript = lone["F1.SCR"].transcript;
    const std::string echo_line = "Attempting to convert F1.SCR\r\n";
    const std::string before_waiting =
        f1_transcript.substr(0, f1_transcript.find(echo_line) + echo_line.size());
    deadline = std::chrono::steady_clock::now() + 20s;
    while (read_file(outputs.file("f1.out")) != before_waiting && waiter.running() &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(waiter.running());
    EXPECT_FALSE(file_exists(held.file("F1.VSF")));
    EXPECT_TRUE(same_bytes(read_file(outputs.file("f1.out")), before_waiting));

    ASSERT_EQ(kill(holder.pid(), SIGCONT), 0);
    EXPECT_EQ(holder.finish(60s), 0);
    EXPECT_EQ(waiter.finish(60s), 0);
    EXPECT_TRUE(same_bytes(read_file(outputs.file("big.out")), lone["BIG.SCR"].transcript));
    EXPECT_TRUE(same_bytes(read_file(outputs.file("f1.out")), lone["F1.SCR"].transcript));
    EXPECT_TRUE(same_bytes(read_file(held.file("BIG.VSF")), lone["BIG.SCR"].target));
    EXPECT_TRUE(same_bytes(read_file(held.file("F1.VSF")), lone["F1.SCR"].target));
    EXPECT_EQ(list_dir(held.path()),
              (std::vector<std::string>{"BIG.SCR", "BIG.VSF", "F1.SCR", "F1.VSF"}));
}

// A run that waits at the prompt after a missing file holds no lock; its next name converts.
TEST(ParallelRuns, NoLockIsHeldAtThePrompt) {
    std::map<std::string, std::string> files = screen_files();
    files = {{"F1.SCR", files["F1.SCR"]}, {"F2.SCR", files["F2.SCR"]}};
    std::map<std::string, Outcome> lone = lone_runs(files);
    ScratchDir dir;
    ScratchDir outputs;
    fs::create_directory(dir.file("sub"));
    write_file(dir.file("F1.SCR"), files["F1.SCR"]);
    write_file(dir.file("sub/F2.SCR"), files["F2.SCR"]);
    const std::string answers = outputs.file("answers");
    ASSERT_EQ(mkfifo(answers.c_str(), 0600), 0);

    BackgroundRun asking(dir.path(), "SUB\\NOSUCH.SCR", outputs.file("asking.out"), answers);
    int answer_fd = open(answers.c_str(), O_WRONLY);
    ASSERT_GE(answer_fd, 0);
    const std::string prompt = "Enter complete path and name of file to convert? ";
    auto deadline = std::chrono::steady_clock::now() + 20s;
    while (read_file(outputs.file("asking.out")).find(prompt) == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_NE(read_file(outputs.file("asking.out")).find(prompt), std::string::npos);

    RunResult other = run_velpanel(dir.file("sub"), {"F2.SCR"}, "", 10);
    EXPECT_FALSE(other.timed_out) << "the asking run holds the lock at its prompt";
    EXPECT_EQ(other.status, 0);
    EXPECT_TRUE(same_bytes(read_file(dir.file("sub/F2.VSF")), lone["F2.SCR"].target));

    ASSERT_EQ(write(answer_fd, "F1.SCR\r", 7), 7);
    close(answer_fd);
    EXPECT_EQ(asking.finish(20s), 0);
    EXPECT_TRUE(same_bytes(read_file(dir.file("F1.VSF")), lone["F1.SCR"].target));
    EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{"F1.SCR", "F1.VSF", "sub"}));
}

}  // namespace
