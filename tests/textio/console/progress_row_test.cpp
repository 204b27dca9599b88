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

// What a row of each kind leaves behind: the bytes sent, or the screen's rows and cursor.
std::string after_rows(Place place, const char* label_bytes, bool as_row) {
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
    for (std::int16_t v : counter_values()) {
        if (as_row) {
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
            EXPECT_EQ(after_rows(place, label, true), after_rows(place, label, false));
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
