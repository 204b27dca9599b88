// The ends of the program on a redirected console: the fatal report's form, failures while the
// files are closed, and the exit status each end gives.
#include "textio/ends.h"

#include <gtest/gtest.h>

#include <regex>

#include "textio/console/console_fixture.h"
#include "textio/console/prompt_input.h"
#include "textio/core/trap.h"
#include "textio/run_program.h"

namespace {

using namespace textio_test;

// Runs small programs up to their end and checks the exit status and the bytes or rows they leave
// on the console. Each body goes through this helper, which resets the library before it starts
// the program. An error that nothing catches ends with status 2 and a Break with 130. end_program
// gives the status it is passed, or 0 by default, unless an end action fails.
int status_of(void (*program)()) {
    textio::reset_library();
    return textio::run_started_program(program, "VELPANEL");
}

TEST(Ends, ReportStartsOnANewRowAndNamesStepAndAddress) {
    Console console(Output::stream);
    int status = status_of([] {
        print_text("Reading line:");
        textio::set_step(21);
        textio::SiteScope scope(textio::Where::current());
        textio::raise_error(textio::ErrorNumber(62));
    });
    EXPECT_EQ(status, 2);
    // The report begins with one line end, which here closes the row of the unfinished text.
    EXPECT_TRUE(std::regex_match(
        console.sent(), std::regex("Reading line:\r\nInput past end of file in line 21 of "
                                   "module VELPANEL at address [0-9A-F]{4}:[0-9A-F]{4}\r\n")))
        << console.sent();
}

TEST(Ends, UnprintableErrorAfterAnEmptyLine) {
    Console console(Output::stream);
    int status = status_of([] {
        // The cursor already stands in column 1 after this line end, and the report still sends
        // its own, which gives the empty row.
        print_line();
        textio::set_step(8);
        textio::raise_error(textio::ErrorNumber(1));
    });
    EXPECT_EQ(status, 2);
    EXPECT_TRUE(
        std::regex_match(console.sent(), std::regex("\r\n\r\nUnprintable error in line 8 of "
                                                    "module VELPANEL at address .{9}\r\n")));
}

TEST(Ends, FailureWhileClosingIsReportedAndTheRestIsStillDone) {
    Console console(Output::stream);
    // Static, as the program is passed as a plain function pointer, so its lambda cannot capture a
    // local.
    static int closes = 0;
    closes = 0;
    int status = status_of([] {
        textio::add_end_action([] {
            // Fails once, like a close whose write-out finds the disk full, then finishes.
            if (closes++ == 0) {
                textio::set_step(21);
                textio::raise_error(textio::ErrorNumber(61));
            }
        });
        print_line("File conversion complete.");
        textio::end_program();
    });
    EXPECT_EQ(status, 2) << "a failure at the end must not look like success";
    // The failed action is called a second time and then finishes, which makes two calls.
    EXPECT_EQ(closes, 2);
    std::string sent = console.sent();
    EXPECT_EQ(
        sent.rfind("File conversion complete.\r\n\r\nDisk full in line 21 of module VELPANEL", 0),
        0u)
        << sent;
}

TEST(Ends, NormalEndsAndErrorsInTheTrap) {
    {
        Console console(Output::stream);
        EXPECT_EQ(status_of([] { textio::end_program(); }), 0);
        EXPECT_EQ(console.sent(), "");
    }
    {
        Console console(Output::stream);
        EXPECT_EQ(status_of([] { textio::end_program(textio::ExitStatus::conversion_failed); }), 1);
    }
    {
        // An error while the trap runs is reported for itself, with its own number and step.
        Console console(Output::stream);
        int status = status_of([] {
            textio::arm_error_trap();
            textio::set_step(21);
            try {
                textio::raise_error(textio::ErrorNumber(53));
            } catch (const textio::RuntimeError& error) {
                ASSERT_TRUE(textio::enter_error_trap(error));
                textio::set_step(10);
                textio::raise_error(textio::ErrorNumber(5));
            }
        });
        EXPECT_EQ(status, 2);
        EXPECT_NE(console.sent().find("Illegal function call in line 10 of module VELPANEL"),
                  std::string::npos);
    }
}

// Break at a prompt unwinds to where the program runs, which takes the Break end from there.
TEST(Ends, BreakAtThePromptWaitsForAKeyOnTheScreen) {
    // The byte 0x03 is the Break, and k is the key that the end then waits for.
    Console console(Output::screen, "abc\x03k", true);
    int status = status_of([] { textio::prompt_input("Name"); });
    EXPECT_EQ(status, 130);
    EXPECT_EQ(console.row(1), "Name? abc*Break*");
    EXPECT_EQ(console.row(2), "Hit any key to return to system");
}

TEST(Ends, BreakWithRedirectedStreamsEndsWithoutAKeyWait) {
    Console console(Output::stream, "abc\x03");
    EXPECT_EQ(status_of([] { textio::prompt_input("Name"); }), 130);
    // No echo of abc on a stream, and no wait: the input holds no key after the Break.
    EXPECT_EQ(console.sent(), "Name? *Break*");
}

}  // namespace
