// Ends that must not pass for a clean run: a transcript that could not be written, and a
// conversion ended by a signal half-way through its target.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/process_run.h"

namespace {

using namespace test_support;

// The target that belongs to menu_source(), kept with the examples, so these tests compare with a
// stored result and not with another run.
std::string expected_target() {
    return read_file(std::string(VELPANEL_SOURCE_DIR) + "/examples/MENU.VSF");
}

std::string menu_source() {
    return read_file(std::string(VELPANEL_SOURCE_DIR) + "/examples/menu.scr");
}

long long size_of(const std::string& path) {
    struct stat st {};
    // A missing file gives -1 and an empty one 0. The waiting loops treat both as not yet written,
    // while the check after a signal needs the difference.
    return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

TEST(TranscriptLost, TheConversionEndsButTheStatusAndStandardErrorTellOfIt) {
    struct Case {
        OutputTo output;
        const char* reason;
    };
    // A closed standard output leaves descriptor 1 free, and the system gives the lowest free
    // number to the next file opened. The transcript could then end up in the source or the
    // target, so both are compared below.
    for (const Case& c : {Case{OutputTo::full_device, "No space left on device"},
                          Case{OutputTo::closed, "Bad file descriptor"}}) {
        SCOPED_TRACE(c.reason);
        ScratchDir dir;
        dir.write("menu.scr", menu_source());
        StartedRun started = start_velpanel(dir.path(), {"menu.scr"}, "", c.output);
        RunResult run = finish_run(started);
        // The target is whole, yet the status is not 0, so a caller that looks only at the status
        // learns of the lost transcript.
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.errors, std::string("velpanel: transcript not written: ") + c.reason + "\n");
        EXPECT_EQ(dir.read("MENU.VSF"), expected_target());
        EXPECT_FALSE(dir.exists("VELPANEL.TMP"));
        // Nothing of the transcript found its way into a file the run opened.
        EXPECT_EQ(dir.read("menu.scr"), menu_source());
    }
}

TEST(TranscriptLost, AFailedConversionKeepsItsOwnStatus) {
    ScratchDir dir;
    // The length is no number, which ends with status 1. The lost transcript is still reported,
    // but does not turn the status into 2.
    dir.write("bad.scr", "!A,X\r\n--\r\n");
    StartedRun started = start_velpanel(dir.path(), {"bad.scr"}, "", OutputTo::full_device);
    RunResult run = finish_run(started);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "velpanel: transcript not written: No space left on device\n");
}

TEST(TranscriptLost, AWholeTranscriptSaysNothingOnStandardError) {
    ScratchDir dir;
    dir.write("menu.scr", menu_source());
    StartedRun started = start_velpanel(dir.path(), {"menu.scr"});
    RunResult run = finish_run(started);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
}

// Big enough that the target is still being written when the signal comes.
std::string slow_source() {
    // With the control line and the separator this makes 30002 lines, below the limit of 32767,
    // and 30000 lines of 2002 bytes give about 60 million bytes to write.
    std::string source = "!A,30000\r\n--\r\n";
    std::string line = std::string(2000, 'x') + "\r\n";
    source.reserve(source.size() + 30000 * line.size());
    for (int i = 0; i < 30000; ++i) source += line;
    return source;
}

TEST(SignalEnd, AKilledConversionLeavesAnEmptyTargetAndTheWorkFile) {
    const std::string source = slow_source();
    for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
        SCOPED_TRACE(strsignal(signal));
        ScratchDir dir;
        dir.write("slow.scr", source);
        StartedRun started = start_velpanel(dir.path(), {"slow.scr"});
        // The target grows only in the last two passes.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Waits for the first bytes in the target, so that the signal comes during the writing and
        // not before it. The deadline keeps a run that never writes from holding up the test.
        while (size_of(dir.file("SLOW.VSF")) <= 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ASSERT_GT(size_of(dir.file("SLOW.VSF")), 0);
        kill(started.pid, signal);
        RunResult run = finish_run(started);
        // For SIGTERM, number 15, this is 143.
        EXPECT_EQ(run.status, 128 + signal);
        // The target had bytes in it before the signal, so 0 means it was emptied again, and not
        // -1 that it still exists.
        EXPECT_EQ(size_of(dir.file("SLOW.VSF")), 0);
        EXPECT_TRUE(dir.exists("VELPANEL.TMP"));
        EXPECT_EQ(dir.read("slow.scr"), source);
    }
}

// A signal ignored by the caller (nohup) stays ignored: the run takes its course.
TEST(SignalEnd, ASignalIgnoredAtStartStaysIgnored) {
    const std::string source = slow_source();
    ScratchDir plain;
    plain.write("slow.scr", source);
    // An undisturbed run gives the target that the signalled runs must match.
    StartedRun plain_run = start_velpanel(plain.path(), {"slow.scr"});
    ASSERT_EQ(finish_run(plain_run).status, 0);
    const std::string target = plain.read("SLOW.VSF");
    for (int number : {SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(number));
        ScratchDir dir;
        dir.write("slow.scr", source);
        ::signal(number, SIG_IGN);
        // An ignored signal stays ignored across fork and exec, so it has to be set before the
        // start. The default is put back straight afterwards, which leaves the child's setting as
        // it is.
        StartedRun started = start_velpanel(dir.path(), {"slow.scr"});
        ::signal(number, SIG_DFL);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (size_of(dir.file("SLOW.VSF")) <= 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // The target is partly written at this point, so a signal that took effect would show in
        // the status, the work file or the target.
        kill(started.pid, number);
        RunResult run = finish_run(started);
        EXPECT_EQ(run.status, 0);
        EXPECT_FALSE(dir.exists("VELPANEL.TMP"));
        EXPECT_EQ(dir.read("SLOW.VSF"), target);
    }
}

}  // namespace
