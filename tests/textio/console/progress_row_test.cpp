// Progress rows, with their carried digits, against the plain operations they stand for.
#include "textio/console/progress_row.h"

#include <gtest/gtest.h>
#include <time.h>

#include <cerrno>
#include <string>
#include <vector>

#include "textio/console/console.h"
#include "textio/console/console_fixture.h"
#include "textio/console/console_state.h"

namespace {

using namespace textio;
using namespace textio_test;

// Counts by one through every change of digit count, with jumps up, down, below zero and back.
std::vector<std::int16_t> counter_values() {
    std::vector<std::int16_t> values;
    auto run = [&](int from, int to) {
        for (int v = from; v <= to; ++v) values.push_back(static_cast<std::int16_t>(v));
    };
    // Past the redirected output's hold, so that rows are sent from among the others.
    run(1, 4000);
    run(9990, 10010);
    run(500, 502);
    run(-12, 3);
    run(99, 101);
    run(32760, 32767);
    run(32767, 32767);
    run(-32768, -32766);
    run(7, 7);
    return values;
}

// Where the rows go: the screen, a redirected output, or a terminal without cursor addressing.
enum class Place { screen, redirected, plain_terminal };

// How the counter's values are printed: by the plain operations, a row each, or in runs of
// numbers one up (print_run), cut at `run_length` and wherever a value is not one up.
enum class Form { plain, row, runs };

void print_in_runs(ProgressRow& row, const std::vector<std::int16_t>& values,
                   std::size_t run_length) {
    std::size_t at = 0;
    while (at < values.size()) {
        std::size_t count = 1;
        while (at + count < values.size() && count < run_length &&
               values[at + count] == values[at + count - 1] + 1) {
            ++count;
        }
        row.print_run(values[at], count);
        at += count;
    }
}

// What a row of each kind leaves behind: the bytes sent, or the screen's rows and cursor.
std::string after_rows(Place place, const char* label_bytes, Form form,
                       std::size_t run_length = 0) {
    Capture out;
    ConsoleSetup setup;
    setup.in_fd = -1;
    setup.input_is_console = false;
    setup.out_fd = out.fd();
    setup.output_is_console = place != Place::redirected;
    setup.addressable = place != Place::plain_terminal;
    console_start_on(setup);
    const Text label(label_bytes);
    ProgressRow row(label);
    print_text("x");  // a row starts where the cursor stands, not at column 1
    if (form == Form::runs) print_in_runs(row, counter_values(), run_length);
    for (std::int16_t v : form == Form::runs ? std::vector<std::int16_t>{} : counter_values()) {
        if (form == Form::row) {
            row.print(v);
        } else {
            cursor_to_column1();
            print_text(label);
            print_number(v);
        }
    }
    print_line("end");
    console_flush();
    if (place != Place::screen) return out.contents();
    const ScreenModel& screen = console_state().screen;
    std::string shown;
    for (int r = 1; r <= ScreenModel::height; ++r) shown += screen.row_text(r) + "\n";
    return shown + std::to_string(screen.row()) + "," + std::to_string(screen.column());
}

TEST(ProgressRow, TheSameAsCursorToColumnOneLabelAndNumber) {
    // The long label makes every number start a new line; the tab moves the stream column.
    const char* labels[] = {"Reading line:", "Preprocessing line:", "", "A\tB:",
                            "A label long enough that no number fits after it on its line...."};
    for (Place place : {Place::screen, Place::redirected, Place::plain_terminal}) {
        for (const char* label : labels) {
            SCOPED_TRACE(std::string(label) + " at place " + std::to_string(int(place)));
            EXPECT_EQ(after_rows(place, label, Form::row), after_rows(place, label, Form::plain));
        }
    }
}

TEST(ProgressRow, ARunPrintsWhatItsRowsWouldOneByOne) {
    // Runs of 1, of a few (cut before, at and after a carry), and as long as the values allow.
    const char* labels[] = {"Reading line:", "Preprocessing line:", "", "A\tB:",
                            "A label long enough that no number fits after it on its line...."};
    for (Place place : {Place::screen, Place::redirected, Place::plain_terminal}) {
        for (const char* label : labels) {
            std::string rows = after_rows(place, label, Form::row);
            for (std::size_t run_length : {1, 3, 7, 10, 23, 100000}) {
                SCOPED_TRACE(std::string(label) + " at place " + std::to_string(int(place)) +
                             " in runs of " + std::to_string(run_length));
                EXPECT_EQ(after_rows(place, label, Form::runs, run_length), rows);
            }
        }
    }
}

// A terminal shown the stream form is sent to at its pace, unlike a redirected output, which
// waits for its hold: a row printed after a quiet spell goes out by itself.
TEST(ProgressRow, APlainTerminalIsSentTheRowAfterAQuietSpell) {
    Capture out;
    ConsoleSetup setup;
    setup.in_fd = -1;
    setup.input_is_console = false;
    setup.out_fd = out.fd();
    setup.output_is_console = true;
    setup.addressable = false;
    console_start_on(setup);
    ProgressRow row(Text("Reading line:"));
    // Enough rows for the pending output to have grown its room.
    for (std::int16_t n = 1; n <= 500; ++n) row.print(n);
    timespec quiet{0, 60'000'000};
    while (nanosleep(&quiet, &quiet) != 0 && errno == EINTR) {
    }
    row.print(501);
    // No flush: what the terminal has is what went out by itself.
    EXPECT_NE(out.contents().find("Reading line: 501 "), std::string::npos);
}

// Redirected text goes out once it passes the hold, in one write of the hold's size exactly (a
// whole number of pages), the rest held; whatever a prompt's answer waits for is written first.
TEST(ProgressRow, ARedirectedOutputIsHeldUpToItsHoldAndNoLonger) {
    Capture out;
    ConsoleSetup setup;
    setup.in_fd = -1;
    setup.input_is_console = false;
    setup.out_fd = out.fd();
    setup.output_is_console = false;
    setup.addressable = true;
    console_start_on(setup);
    ProgressRow row(Text("Writing line:"));
    std::int16_t n = 1;
    while (out.contents().empty() && n < 10000) row.print(n++);
    std::size_t first = out.contents().size();
    EXPECT_EQ(first, redirected_hold);
    // Held again from there, and all of it out at a flush, as before a prompt or at the end.
    row.print(n++);
    EXPECT_EQ(out.contents().size(), first);
    console_flush();
    EXPECT_GT(out.contents().size(), first);
    std::string last = " " + std::to_string(n - 1) + " ";
    EXPECT_EQ(out.contents().substr(out.contents().size() - last.size()), last);
}

}  // namespace
