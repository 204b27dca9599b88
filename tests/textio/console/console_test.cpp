// The console operations on the screen model and on a redirected output, and command_tail.
#include "textio/console/console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "textio/console/console_fixture.h"
#include "textio/console/console_state.h"
#include "textio/console/vt_emulator.h"
#include "textio/core/signal_ends.h"

namespace {

using namespace textio;
using namespace textio_test;

// --- Printing on the screen -------------------------------------------------------------------

TEST(ConsoleScreen, FitRuleMovesAnItemThatDoesNotFit) {
    struct Case {
        const char* what;
        int column;
        void (*print)();
        int row;
        int end_column;
    };
    const Case cases[] = {
        {"number 1234 at 75", 75, [] { print_number(1234); }, 1, 81},
        {"number 1234 at 77", 77, [] { print_number(1234); }, 2, 7},
        {"ten characters at 71", 71, [] { print_text("0123456789"); }, 1, 81},
        {"then one more", 71,
         [] {
             print_text("0123456789");
             print_text("x");
         },
         2, 2},
        {"80 characters ended", 1, [] { print_line(Text(std::string(80, 'x'))); }, 2, 1},
        {"empty line at 1", 1, [] { print_line(); }, 2, 1},
        {"empty line at 81", 81, [] { print_line(); }, 2, 1},
        {"empty text stays", 81, [] { print_text(""); }, 1, 81},
        {"longer than a row", 5, [] { print_text(Text(std::string(100, 'x'))); }, 3, 21},
        {"58-character name", 1,
         [] {
             print_text("Attempting to convert ");
             print_text(Text(std::string(58, 'n')));
         },
         1, 81},
        {"59-character name", 1,
         [] {
             print_text("Attempting to convert ");
             print_text(Text(std::string(59, 'n')));
         },
         2, 60},
    };
    for (const Case& c : cases) {
        Console console(Output::screen);
        if (c.column > 1) to_column(c.column);
        c.print();
        EXPECT_EQ(console.screen().row(), c.row) << c.what;
        EXPECT_EQ(console.screen().column(), c.end_column) << c.what;
    }
}

TEST(ConsoleScreen, NumbersAreSignOrBlankDigitsBlank) {
    const std::pair<std::int16_t, std::string> cases[] = {
        {0, " 0 "}, {7, " 7 "}, {-7, "-7 "}, {32767, " 32767 "}, {-32768, "-32768 "}, {5, " 5 "},
    };
    for (const auto& [value, form] : cases) {
        Console console(Output::screen);
        print_number(value);
        EXPECT_EQ(console.screen().row_text(1).substr(0, form.size() + 1), form + " ") << value;
        EXPECT_EQ(console.screen().column(), static_cast<int>(form.size()) + 1) << value;
        EXPECT_EQ(console.screen().row(), 1) << value;
    }
}

TEST(ConsoleScreen, TabToWritesBlanksToItsColumn) {
    struct Case {
        int from;
        std::int16_t n;
        int row;
        int column;
    };
    const Case cases[] = {
        {1, 18, 1, 18}, {30, 18, 2, 18}, {1, 0, 1, 1},    {1, 1, 1, 1},  {1, 85, 1, 5},
        {1, 81, 1, 1},  {81, 80, 2, 80}, {18, 18, 1, 18}, {5, -3, 2, 1}, {1, 32767, 1, 47},
    };
    for (const Case& c : cases) {
        Console console(Output::screen);
        if (c.from > 1) to_column(c.from);
        tab_to(c.n);
        EXPECT_EQ(console.screen().row(), c.row) << c.from << " " << c.n;
        EXPECT_EQ(console.screen().column(), c.column) << c.from << " " << c.n;
    }
}

TEST(ConsoleScreen, ProgressTextOverwritesOnlyItsOwnColumns) {
    Console console(Output::screen);
    print_text("Reading line:");
    print_number(123);
    cursor_to_column1();
    print_text("Reading line:");
    print_number(9);
    EXPECT_EQ(console.screen().row_text(1).substr(0, 19), "Reading line: 9 3  ");
    EXPECT_EQ(console.screen().column(), 17);
}

TEST(ConsoleScreen, CursorToColumnOneFromAFullRowAndClearScreen) {
    Console console(Output::screen);
    print_text(Text(std::string(80, 'x')));
    cursor_to_column1();
    EXPECT_EQ(console.screen().row(), 1);
    EXPECT_EQ(console.screen().column(), 1);
    clear_screen();
    EXPECT_EQ(console.row(1), "");
    print_line("a");
    EXPECT_EQ(console.row(1), "a");
}

TEST(ConsoleScreen, PrintingPastRowTwentyFourScrolls) {
    Console console(Output::screen);
    for (int i = 1; i <= 30; ++i) print_line(Text("line " + std::to_string(i)));
    EXPECT_EQ(console.row(1), "line 8");
    EXPECT_EQ(console.row(23), "line 30");
    EXPECT_EQ(console.row(24), "");
    EXPECT_EQ(console.screen().row(), 24);
}

TEST(ConsoleScreen, TheTerminalShowsTheModelAndIsGivenBackBelowTheText) {
    Console console(Output::screen);
    clear_screen();
    tab_to(21);
    print_line("VELLANDOR SCREEN FILE CONVERSION UTILITY");
    print_line();
    print_text("Progress:");
    print_number(42);
    console_restore();
    textio_test::VtEmulator vt(25, 80);
    vt.feed(console.out.contents());
    EXPECT_EQ(vt.row_text(1), "                    VELLANDOR SCREEN FILE CONVERSION UTILITY");
    EXPECT_EQ(vt.row_text(3), "Progress: 42");
    EXPECT_EQ(vt.row(), 4);  // the shell's prompt goes below the last text
    EXPECT_EQ(vt.column(), 1);
    EXPECT_TRUE(vt.cursor_visible());
    EXPECT_TRUE(vt.unknown().empty());
    std::size_t before = console.out.contents().size();
    console_restore();  // a second time does nothing
    EXPECT_EQ(console.out.contents().size(), before);
}

// The pace of a terminal, kept by the clock or, on the process's own terminal, by the send timer.
enum class Pace { clock, timer };

class ConsolePace : public testing::TestWithParam<Pace> {
  protected:
    void SetUp() override {
        if (GetParam() == Pace::timer) own_terminal(console);
        ASSERT_EQ(console_state().timed, GetParam() == Pace::timer);
    }
    Console console{Output::screen};
};

INSTANTIATE_TEST_SUITE_P(Paces, ConsolePace, testing::Values(Pace::clock, Pace::timer),
                         [](const auto& info) {
                             return info.param == Pace::clock ? "Clock" : "Timer";
                         });

TEST_P(ConsolePace, ProgressRewrittenThousandsOfTimesDoesNotFloodTheTerminal) {
    auto start = std::chrono::steady_clock::now();
    for (int n = 1; n <= 32000; ++n) {
        cursor_to_column1();
        print_text("Reading line:");
        print_number(static_cast<std::int16_t>(n));
    }
    auto elapsed = std::chrono::steady_clock::now() - start;
    std::string bytes = console.sent();
    // One frame every 50 ms at most, and a few dozen bytes a frame.
    auto frames = elapsed / std::chrono::milliseconds(50) + 3;
    EXPECT_LE(bytes.size(), static_cast<std::size_t>(frames) * 120) << frames;
    textio_test::VtEmulator vt(25, 80);
    vt.feed(bytes);
    EXPECT_EQ(vt.row_text(1), "Reading line: 32000");  // the final state is always shown
}

TEST_P(ConsolePace, AnItemWaitsOutTheIntervalButNotAQuietSpell) {
    using namespace std::chrono_literals;
    auto start = std::chrono::steady_clock::now();
    print_text("A");
    std::size_t first = console.out.contents().size();
    EXPECT_GT(first, 0u);  // nothing went out before it
    print_text("B");
    // Only a machine that stalled for the whole interval could have sent it already.
    if (std::chrono::steady_clock::now() - start < 40ms) {
        EXPECT_EQ(console.out.contents().size(), first);
    }
    timespec quiet{0, 60'000'000};
    while (nanosleep(&quiet, &quiet) != 0 && errno == EINTR) {
    }
    print_text("C");
    textio_test::VtEmulator vt(25, 80);
    vt.feed(console.out.contents());  // no flush: the item went out by itself
    EXPECT_EQ(vt.row_text(1), "ABC");
}

TEST(ConsoleTimer, RestoreHandsThePaceBackToTheClock) {
    std::signal(SIGALRM, SIG_DFL);
    Console console(Output::screen);
    own_terminal(console);
    print_text("A");
    console_restore();
    EXPECT_FALSE(console_state().timed);
    struct sigaction now {};
    sigaction(SIGALRM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
    // The interval started by "A" is disarmed: by default its signal would end this process.
    timespec past_interval{0, 80'000'000};
    while (nanosleep(&past_interval, &past_interval) != 0 && errno == EINTR) {
    }
}

// --- Redirected output ------------------------------------------------------------------------

TEST(ConsoleStream, ByteExactTranscript) {
    Console console(Output::stream);
    clear_screen();
    tab_to(5);
    print_line("AB");
    print_line();
    for (int n = 1; n <= 6; ++n) {
        cursor_to_column1();
        print_text("Reading line:");
        print_number(static_cast<std::int16_t>(n));
    }
    print_line();
    print_text(Text(std::string(30, 'c')));
    tab_to(18);
    print_line("x");
    print_text(Text(std::string(100, 'L')));
    print_line();
    print_text(Text(std::string(100, 'L')));
    print_text("y");
    console_write("\rz\t|");
    console_end_line();
    EXPECT_EQ(console.sent(),
              "    AB\r\n"
              "\r\n"
              "Reading line: 1 Reading line: 2 Reading line: 3 Reading line: 4 Reading line: 5 \r\n"
              "Reading line: 6 \r\n" +
                  std::string(30, 'c') + "\r\n" + std::string(17, ' ') + "x\r\n" +
                  std::string(100, 'L') + "\r\n" + std::string(100, 'L') + "\r\ny\rz\t|\r\n");
}

// The plain form of print_line leaves what print_line leaves, after a short item and a long one
// (the fit rule starts a new line first).
TEST(ConsoleStream, PrintPlainLineIsPrintLine) {
    const Text warning(" ** WARNING: Line longer than 80 chars!");
    std::string sent[2];
    for (int plain = 0; plain < 2; ++plain) {
        Console console(Output::stream);
        for (const char* before :
             {"Writing line: 7 ", "", "Writing line: 7 Writing line: 8 Writing line: 9 "}) {
            print_text(before);
            if (plain == 1) {
                print_plain_line(warning);
            } else {
                print_line(warning);
            }
        }
        console_flush();
        sent[plain] = console.sent();
    }
    EXPECT_EQ(sent[1], sent[0]);
    EXPECT_NE(sent[0].find("9 \r\n ** WARNING"), std::string::npos);
}

// A signal that ends the program runs the signal end actions: what a redirected output holds
// goes out then, as at any other end.
TEST(ConsoleStream, ASignalThatEndsTheProgramWritesTheHeldText) {
    Console console(Output::stream);
    print_line("held");
    print_text("and more");
    EXPECT_EQ(console.out.contents(), "");
    run_signal_end_actions();
    EXPECT_EQ(console.out.contents(), "held\r\nand more");
    // The process would be gone now: nothing is left to go out twice.
    console_state().stream.clear();
}

TEST(ConsoleStream, TabToUsesTheStreamColumn) {
    Console console(Output::stream);
    print_text("ab");
    console_write("\t");  // a tab takes the stream column to 9
    tab_to(9);
    print_text("x");
    tab_to(1);
    EXPECT_EQ(console.sent(), "ab\tx\r\n");
}

// The program's own start must ignore SIGPIPE: the child starts with the default action, whose
// end would be death by the signal as soon as the text is flushed into the pipe.
TEST(ConsoleStreamDeathTest, AClosedReaderLosesTheTextButNotTheProgram) {
    auto run = [] {
        int fds[2];
        if (pipe(fds) != 0) std::_Exit(3);
        close(fds[0]);
        std::signal(SIGPIPE, SIG_DFL);
        int null = open("/dev/null", O_RDONLY);
        if (null < 0 || dup2(null, STDIN_FILENO) < 0 || dup2(fds[1], STDOUT_FILENO) < 0) {
            std::_Exit(4);
        }
        char name[] = "velpanel";
        char* argv[] = {name, nullptr};
        console_start(1, argv);
        print_line("gone");
        console_flush();
        // The reader chose to stop reading: no lost transcript to tell of.
        std::_Exit(!output_redirected() ? 5 : transcript_error() != 0 ? 6 : 0);
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
}

std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Text held for a redirected output goes out before the program stops (Ctrl+Z, kill -TSTP), and
// not a second time when it goes on. The child runs the program's own console start, in a
// process group of its own, which a stop really stops.
TEST(ConsoleStream, AStopWritesTheHeldTextOnceAndTheRunGoesOn) {
    std::string path = testing::TempDir() + "stopped_transcript.txt";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setpgid(0, 0);
        std::signal(SIGTSTP, SIG_DFL);
        int null = open("/dev/null", O_RDONLY);
        int out = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (null < 0 || out < 0 || dup2(null, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0) {
            std::_Exit(4);
        }
        char name[] = "velpanel";
        char* argv[] = {name, nullptr};
        console_start(1, argv);
        // Past the hold more than once, so that the stop falls between writes of whole holds.
        for (int i = 1; i <= 9000; ++i) print_line(Text("line " + std::to_string(i)));
        raise(SIGTSTP);
        for (int i = 9001; i <= 20000; ++i) print_line(Text("line " + std::to_string(i)));
        console_flush();
        std::_Exit(transcript_error() != 0 ? 5 : 0);
    }
    auto lines = [](int from, int to) {
        std::string text;
        for (int i = from; i <= to; ++i) text += "line " + std::to_string(i) + "\r\n";
        return text;
    };
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status)) << "status " << status;
    EXPECT_EQ(file_text(path), lines(1, 9000));
    kill(child, SIGCONT);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(file_text(path), lines(1, 20000));
    std::remove(path.c_str());
}

TEST(ConsoleStream, AFullDeviceLosesTheTranscriptAndTheConsoleKeepsWhy) {
    int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    ConsoleSetup setup;
    setup.out_fd = full;
    setup.output_is_console = false;
    setup.input_is_console = false;
    console_start_on(setup);
    EXPECT_EQ(transcript_error(), 0);
    print_line("lost");
    console_flush();
    EXPECT_EQ(transcript_error(), ENOSPC);
    // A fresh start forgets it.
    console_start_on(setup);
    EXPECT_EQ(transcript_error(), 0);
    close(full);
}

// --- command_tail -----------------------------------------------------------------------------

TEST(ConsoleCommandTail, JoinedTrimmedOnTheLeftAndUpperCased) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, ""},
        {{"menu.scr"}, "MENU.SCR"},
        {{"   menu.txt  "}, "MENU.TXT  "},
        {{"c:\\screens\\menu.scr", "extra"}, "C:\\SCREENS\\MENU.SCR EXTRA"},
        {{"", "x"}, "X"},
        {{"   "}, ""},
        {{"\tmenu"}, "\tMENU"},
        {{"caf\xe9.scr"}, "CAF\xe9.SCR"},
        {{"a\rb"}, "A"},
        {{std::string("a\0b", 3)}, "A"},
    };
    for (const auto& [arguments, tail] : cases) {
        ConsoleSetup setup;
        setup.output_is_console = false;
        setup.arguments = arguments;
        console_start_on(setup);
        EXPECT_EQ(std::string(command_tail().view()), tail);
    }
}

}  // namespace
