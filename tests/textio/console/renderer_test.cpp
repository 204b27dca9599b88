// The renderer that puts the screen model on a terminal, checked against a small terminal
// emulator, and the viewport of a window smaller than the model.
#include "textio/console/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "textio/console/vt_emulator.h"
#include "textio/text/glyphs.h"

namespace {

using textio::Renderer;
using textio::ScreenModel;
using textio::TerminalSize;

void write(ScreenModel& screen, std::string_view text) {
    for (char c : text) screen.write_char(static_cast<unsigned char>(c));
}

std::string expected_glyph(const ScreenModel& model, int row, int column) {
    return std::string(textio::glyph(model.cell(row, column), true));
}

// Every cell of the window equals the model's cell under it, and the cursor is in the window,
// where the model has it.
void expect_terminal_shows(const textio_test::VtEmulator& vt, const ScreenModel& model,
                           TerminalSize size, textio::Viewport view = {}) {
    // A window larger than the model is compared only over the model's 25 by 80 cells. Rows and
    // columns count from 1, so with view.top at 4 the window's row 10 shows the model's row 13.
    int rows = std::min(size.rows, 25);
    int columns = std::min(size.columns, 80);
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= columns; ++column) {
            ASSERT_EQ(vt.cell(row, column),
                      expected_glyph(model, view.top + row - 1, view.left + column - 1))
                << "row " << row << " column " << column;
        }
    }
    EXPECT_EQ(vt.row(), model.row() - view.top + 1);
    // After a full row the model's column is 81, which no terminal has, so the cursor is expected
    // on column 80.
    EXPECT_EQ(vt.column(), std::min(model.column(), 80) - view.left + 1);
    EXPECT_TRUE(vt.cursor_visible());
    EXPECT_TRUE(vt.unknown().empty()) << vt.unknown().front();
}

void random_work(ScreenModel& model, std::mt19937& random) {
    // Six of ten actions write text, two end the line, one returns to column 1 and one moves the
    // cursor. The text takes in all 256 codes, and the moves reach row 25 and column 81, the place
    // after a full row.
    int action = std::uniform_int_distribution<int>(0, 9)(random);
    if (action < 6) {
        int length = std::uniform_int_distribution<int>(0, 100)(random);
        for (int i = 0; i < length; ++i) {
            model.write_char(
                static_cast<unsigned char>(std::uniform_int_distribution<int>(0, 255)(random)));
        }
    } else if (action < 8) {
        model.end_line();
    } else if (action == 8) {
        model.to_column1();
    } else {
        model.set_cursor(std::uniform_int_distribution<int>(1, 25)(random),
                         std::uniform_int_distribution<int>(1, 81)(random));
    }
}

TEST(ScreenRenderer, TerminalFollowsTheModelThroughRandomWork) {
    for (TerminalSize size : {TerminalSize{25, 80}, TerminalSize{40, 120}, TerminalSize{10, 30},
                              TerminalSize{12, 80}, TerminalSize{30, 40}}) {
        // The fixed seed gives each window size the same work and lets a failing round be
        // repeated.
        std::mt19937 random(7);
        ScreenModel model;
        Renderer renderer(size, true);
        textio_test::VtEmulator vt(size.rows, size.columns);
        for (int round = 0; round < 300; ++round) {
            random_work(model, random);
            vt.feed(renderer.frame(model));
            expect_terminal_shows(vt, model, size, renderer.viewport());
            // An ASSERT in the helper only returns from the helper. Without this check the
            // remaining rounds would go on and report the same damage again.
            if (HasFatalFailure()) return;
        }
    }
}

TEST(ScreenRenderer, SendsNothingWhenNothingChangedAndLittleForOneCell) {
    ScreenModel model;
    Renderer renderer(TerminalSize{25, 80}, true);
    write(model, "Reading line: 1 ");
    std::string first = renderer.frame(model);
    EXPECT_NE(first.find("\x1b[1;24r"), std::string::npos);  // row 25 kept out of scrolling
    EXPECT_EQ(first.find("\x1b[?1049"), std::string::npos);  // never the alternate screen
    EXPECT_EQ(renderer.frame(model), "");
    // The same 16 characters are written again with only the digit changed, so the update must be
    // about one cell and not the row.
    model.to_column1();
    write(model, "Reading line: 2 ");
    std::string update = renderer.frame(model);
    EXPECT_LT(update.size(), 40u) << update;
}

TEST(ScreenRenderer, ScrollsWithLineFeedsInsteadOfRedrawing) {
    ScreenModel model;
    Renderer renderer(TerminalSize{25, 80}, true);
    textio_test::VtEmulator vt(25, 80);
    // The last of these line ends already scrolls the model, but before the first frame, so the
    // terminal sees only the finished screen. The one scroll counted below comes from the second
    // frame. Redrawing the 70-character rows would take far more than 200 bytes, and their
    // different letters show a wrong shift.
    for (int i = 0; i < 24; ++i) {
        write(model, std::string(70, static_cast<char>('a' + i % 26)));
        model.end_line();
    }
    model.set_cursor(25, 1);
    write(model, "foot");
    vt.feed(renderer.frame(model));
    model.set_cursor(24, 1);
    write(model, "new last row");
    model.end_line();
    std::string update = renderer.frame(model);
    vt.feed(update);
    EXPECT_EQ(vt.scrolls(), 1);
    EXPECT_LT(update.size(), 200u);
    expect_terminal_shows(vt, model, TerminalSize{25, 80});
}

TEST(ScreenRenderer, ResizeRepaintsEverything) {
    ScreenModel model;
    Renderer renderer(TerminalSize{25, 80}, true);
    write(model, "hello");
    // This frame is dropped on purpose: the new emulator starts blank, so "hello" appears on it
    // only if the resize makes the renderer send unchanged cells again.
    renderer.frame(model);
    renderer.resize(TerminalSize{30, 100});
    textio_test::VtEmulator vt(30, 100);
    vt.feed(renderer.frame(model));
    expect_terminal_shows(vt, model, TerminalSize{30, 100});
}

TEST(ScreenRenderer, ParksTheCursorBelowTheLastUsedRow) {
    struct Case {
        TerminalSize size;
        int text_rows;
        bool cursor_on_new_row;
        int park_row;
        bool line_feed;
    };
    // A line feed is needed when the last used row is also the window's last. With 12 rows of text
    // in a window of 10, a cursor on row 13 gives a view of rows 4 to 13, whose last row is free.
    // A cursor left on row 12 gives rows 3 to 12, with no free row.
    const Case cases[] = {
        {{25, 80}, 5, true, 6, false},    {{25, 80}, 5, false, 6, false},
        {{50, 80}, 25, false, 26, false}, {{25, 80}, 25, false, 25, true},
        {{10, 80}, 12, true, 10, false},  // the window follows the cursor to row 13
        {{10, 80}, 12, false, 10, true},
    };
    for (const Case& c : cases) {
        ScreenModel model;
        Renderer renderer(c.size, true);
        for (int row = 1; row <= c.text_rows; ++row) {
            // Placing the cursor for each row lets the text reach row 25 without the scrolling
            // that line ends would cause.
            model.set_cursor(row, 1);
            write(model, "text");
        }
        if (c.cursor_on_new_row) model.set_cursor(std::min(c.text_rows + 1, 25), 1);
        renderer.frame(model);
        textio::ParkPlace park = renderer.park_place();
        EXPECT_EQ(park.row, c.park_row) << c.text_rows;
        EXPECT_EQ(park.line_feed, c.line_feed) << c.text_rows;
    }
}

TEST(ScreenViewport, FollowsTheCursorInASmallWindowOnly) {
    struct Case {
        TerminalSize size;
        int row;
        int column;
        textio::Viewport view;
    };
    // The view moves only as far as the cursor needs: in 12 rows, row 13 gives top 13 - 12 + 1 =
    // 2. Column 81 counts as 80, so 40 columns give left 80 - 40 + 1 = 41.
    const Case cases[] = {
        {{25, 80}, 25, 81, {1, 1}},   {{40, 120}, 25, 81, {1, 1}}, {{12, 80}, 12, 1, {1, 1}},
        {{12, 80}, 13, 1, {2, 1}},    {{12, 80}, 25, 1, {14, 1}},  {{10, 40}, 5, 40, {1, 1}},
        {{10, 40}, 5, 41, {1, 2}},    {{10, 40}, 5, 81, {1, 41}},  // a full row's cursor shows in
                                                                   // column 80
        {{10, 40}, 24, 60, {15, 21}}, {{25, 40}, 24, 60, {1, 21}},
    };
    for (const Case& c : cases) {
        textio::Viewport view = textio::viewport_for(c.size, c.row, c.column);
        std::string where = std::to_string(c.size.rows) + "x" + std::to_string(c.size.columns) +
                            " at " + std::to_string(c.row) + "," + std::to_string(c.column);
        EXPECT_EQ(view.top, c.view.top) << where;
        EXPECT_EQ(view.left, c.view.left) << where;
    }
}

// The outcome of a run, written low on the model, is what a short window shows at the end.
TEST(ScreenViewport, ShortWindowShowsTheLastRowsWritten) {
    ScreenModel model;
    Renderer renderer(TerminalSize{12, 80}, true);
    textio_test::VtEmulator vt(12, 80);
    for (int i = 1; i <= 13; ++i) {
        write(model, "row " + std::to_string(i));
        model.end_line();
        vt.feed(renderer.frame(model));
    }
    // This goes to model row 14 and leaves the cursor on row 15, so the 12-row window starts at
    // row 4. Row 13 then shows at 10, this line at 11, and the cursor on the free row 12, where
    // parking needs no line feed.
    write(model, "File conversion complete.");
    model.end_line();
    vt.feed(renderer.frame(model));
    EXPECT_EQ(vt.row_text(10), "row 13");
    EXPECT_EQ(vt.row_text(11), "File conversion complete.");
    EXPECT_EQ(vt.row(), 12);
    textio::ParkPlace park = renderer.park_place();
    EXPECT_EQ(park.row, 12);
    EXPECT_FALSE(park.line_feed);
}

}  // namespace
