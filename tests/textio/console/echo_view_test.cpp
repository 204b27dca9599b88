// The bytes that show the typed line on terminals whose contents the program does not track.
#include "textio/console/echo_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "textio/console/terminal.h"
#include "textio/console/vt_emulator.h"

namespace {

using textio::PlainLineForm;

struct Step {
    std::string line;
    std::size_t position;
    std::string bytes;
};

// Each step is what the editor holds after a key, and what a plain terminal must get for it.
TEST(PlainLineEcho, MovesByBackspaceAndBlanksWhatIsGone) {
    const std::vector<Step> steps = {
        {"a", 1, "a"},         {"ab", 2, "b"},
        {"abc", 3, "c"},       {"ab", 2, "\b \b"},  // Backspace at the end
        {"ab", 1, "\b"},                            // Left
        {"aX", 2, "X"},                             // overwrite the last character
        {"aX", 0, "\b\b"},                          // Home
        {"YaX", 1, "YaX\b\b"},                      // insert at the start
        {"YX", 1, "X \b\b"},                        // Delete under the cursor
        {"", 0, "\b  \b\b"},                        // Ctrl+U
        {"menu", 4, "menu"},
    };
    PlainLineForm form(true);
    for (const Step& step : steps) {
        EXPECT_EQ(form.show(step.line, step.position), step.bytes) << step.line;
    }
    EXPECT_EQ(form.show("menu", 1), "\b\b\b");
    EXPECT_EQ(form.end_line(), "enu\r\n");  // to the end first, by writing it again
    EXPECT_FALSE(form.line_open());
    EXPECT_EQ(form.show("x", 1), "x");  // a new line starts afresh
}

TEST(PlainLineEcho, BreakTextStaysAfterTheLine) {
    PlainLineForm form(true);
    form.show("abc", 3);
    form.show("abc", 1);
    EXPECT_EQ(form.to_end(), "bc");
    EXPECT_EQ(form.write("*Break*"), "*Break*");
    EXPECT_EQ(form.end_line(), "\r\n");
}

// A plain terminal gets no escape sequence, and what it shows is the final line.
TEST(PlainLineEcho, ATerminalShowsTheEditedLine) {
    PlainLineForm form(true);
    textio_test::VtEmulator vt(5, 80);
    std::string all;
    for (const auto& [line, position] :
         std::vector<std::pair<std::string, std::size_t>>{{"c:\\screens", 10},
                                                          {"c:\\screens", 3},
                                                          {"c:\\xcreens", 4},
                                                          {"c:\\x", 4},
                                                          {"c:\\", 3},
                                                          {"c:\\menu.scr", 11}}) {
        all += form.show(line, position);
    }
    vt.feed(all);
    EXPECT_EQ(all.find('\x1b'), std::string::npos);
    EXPECT_EQ(vt.row_text(1), "c:\\menu.scr");
    EXPECT_EQ(vt.column(), 12);
    EXPECT_TRUE(vt.unknown().empty()) << vt.unknown().front();
}

TEST(TerminalType, OnlyTerminalsThatAddressTheCursorGetEscapes) {
    EXPECT_FALSE(textio::addresses_cursor(nullptr));
    EXPECT_FALSE(textio::addresses_cursor(""));
    EXPECT_FALSE(textio::addresses_cursor("dumb"));
    EXPECT_TRUE(textio::addresses_cursor("xterm-256color"));
    EXPECT_TRUE(textio::addresses_cursor("screen"));
    EXPECT_TRUE(textio::addresses_cursor("linux"));
}

}  // namespace
