// The screen model, the redirected stream form, and the renderer that puts the model on a
// terminal (checked against a small terminal emulator).
#include "textio/screen.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "textio/glyphs.h"
#include "textio/renderer.h"
#include "textio/stream_form.h"
#include "vt_emulator.h"

namespace {

using textio::Renderer;
using textio::ScreenModel;
using textio::StreamForm;
using textio::TerminalSize;

// Sends each byte through write_char, so control bytes act on the cursor as well. The cast keeps
// bytes from 128 up from turning negative where char is signed.
void write(ScreenModel& screen, std::string_view text) {
    for (char c : text) screen.write_char(static_cast<unsigned char>(c));
}

std::string trimmed_row(const ScreenModel& screen, int row) {
    std::string text = screen.row_text(row);
    // For a blank row find_last_not_of gives npos, and adding 1 wraps it to 0, so the whole text
    // is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

TEST(ScreenModel, FullRowWrapsOnlyWithTheNextCharacter) {
    ScreenModel screen;
    write(screen, std::string(80, 'x'));
    EXPECT_EQ(screen.row(), 1);
    // Column 81 means that the row is full and the wrap is still to come. The cursor stays on row
    // 1 until another character needs a cell.
    EXPECT_EQ(screen.column(), 81);
    write(screen, "y");
    EXPECT_EQ(screen.row(), 2);
    EXPECT_EQ(screen.column(), 2);
    EXPECT_EQ(trimmed_row(screen, 2), "y");
}

TEST(ScreenModel, LineEndAfterAFullRowGivesNoEmptyRow) {
    ScreenModel screen;
    write(screen, std::string(80, 'x'));
    // The line end uses up the waiting wrap: the cursor goes to row 2, not to row 3.
    screen.end_line();
    EXPECT_EQ(screen.row(), 2);
    EXPECT_EQ(screen.column(), 1);
}

TEST(ScreenModel, TextWindowScrollsAndRowTwentyFiveStays) {
    ScreenModel screen;
    screen.set_cursor(25, 1);
    write(screen, "status");
    screen.set_cursor(1, 1);
    for (int i = 1; i <= 24; ++i) {
        write(screen, "row " + std::to_string(i));
        // The line end after row 24 is left out of the loop so that the one scroll happens below,
        // where its effects are checked.
        if (i < 24) screen.end_line();
    }
    screen.end_line();  // from row 24: scroll
    EXPECT_EQ(screen.row(), 24);
    EXPECT_EQ(screen.column(), 1);
    EXPECT_EQ(trimmed_row(screen, 1), "row 2");
    EXPECT_EQ(trimmed_row(screen, 23), "row 24");
    EXPECT_EQ(trimmed_row(screen, 24), "");
    EXPECT_EQ(trimmed_row(screen, 25), "status");
    EXPECT_EQ(screen.scroll_count(), 1u);
}

TEST(ScreenModel, LineEndFromRowTwentyFiveScrollsAndGoesToRowTwentyFour) {
    ScreenModel screen;
    write(screen, "top");
    screen.set_cursor(25, 1);
    write(screen, "foot");
    // Row 25 is outside the scrolling window, so its line end moves rows 1 to 24 up, which loses
    // "top", and leaves "foot" in place.
    screen.end_line();
    EXPECT_EQ(screen.row(), 24);
    EXPECT_EQ(screen.column(), 1);
    EXPECT_EQ(trimmed_row(screen, 1), "");
    EXPECT_EQ(trimmed_row(screen, 25), "foot");
}

TEST(ScreenModel, ControlCharactersActOnTheCursor) {
    struct Case {
        std::string text;
        int row;
        int column;
        std::string row1;
    };
    // CR and LF each end a line on their own. Tab stops are eight apart: after "a" the cursor is
    // at 2, the tab takes it to 9 and "b" leaves it at 10. Moves left and up stop at the top left
    // corner, and a move down keeps the column. Bytes 1 and 27 have no action here and fill a cell
    // like text.
    const Case cases[] = {
        {"ab\rc", 2, 2, "ab"},
        {"ab\nc", 2, 2, "ab"},
        {"a\tb", 1, 10, "a       b"},
        {"12345678\tb", 1, 18, "12345678        b"},
        {"abc\x0bX", 1, 2, "Xbc"},
        {"abc\x1d\x1dX", 1, 3, "aXc"},
        {"abc\x1cX", 1, 6, "abc X"},
        {"\x1d\x1eX", 1, 2, "X"},
        {"a\x1f\x1f"
         "b",
         3, 3, "a"},
        {"\x01\x1b", 1, 3, "\x01\x1b"},
    };
    for (const Case& c : cases) {
        ScreenModel screen;
        write(screen, c.text);
        EXPECT_EQ(screen.row(), c.row) << c.text;
        EXPECT_EQ(screen.column(), c.column) << c.text;
        EXPECT_EQ(trimmed_row(screen, 1), c.row1) << c.text;
    }
}

TEST(ScreenModel, TabFromAFullRowAndToColumnEightyOne) {
    ScreenModel screen;
    // After 73 characters the cursor is at 74, and the next stop is 81, the full-row position. A
    // tab from there wraps first and then runs to column 9 of row 2.
    write(screen, std::string(73, 'x') + "\t");
    EXPECT_EQ(screen.column(), 81);
    write(screen, "\t");
    EXPECT_EQ(screen.row(), 2);
    EXPECT_EQ(screen.column(), 9);
}

TEST(ScreenModel, BellClearWindowAndClear) {
    ScreenModel screen;
    screen.set_cursor(25, 1);
    write(screen, "keep");
    screen.set_cursor(3, 5);
    // The form feed clears rows 1 to 24 and homes the cursor, but row 25 survives it. Only clear()
    // further down empties that row too.
    write(screen, "gone\a\x0c");
    EXPECT_EQ(screen.bell_count(), 1u);
    EXPECT_EQ(trimmed_row(screen, 3), "");
    EXPECT_EQ(trimmed_row(screen, 25), "keep");
    EXPECT_EQ(screen.row(), 1);
    screen.set_cursor(10, 10);
    screen.clear();
    EXPECT_EQ(trimmed_row(screen, 25), "");
    EXPECT_EQ(screen.row(), 1);
    EXPECT_EQ(screen.column(), 1);
}

// The tab stays a single byte in the output while the column still moves to the stop: "ab" gives
// 3, the tab 9 and "c" 10. No wrap happens at 80, so 100 characters reach column 101.
TEST(ScreenStreamForm, BytesUnchangedWithCrLfLineEndsAndTabStops) {
    StreamForm stream;
    for (char c : std::string("ab\tc")) stream.write_char(static_cast<unsigned char>(c));
    EXPECT_EQ(stream.column(), 10);
    stream.end_line();
    EXPECT_EQ(stream.column(), 1);
    for (int i = 0; i < 100; ++i) stream.write_char('x');
    EXPECT_EQ(stream.column(), 101);
    EXPECT_EQ(stream.pending(), "ab\tc\r\n" + std::string(100, 'x'));
    stream.clear();
    EXPECT_FALSE(stream.has_pending());
}

// --- Renderer -------------------------------------------------------------------------------

std::string expected_glyph(const ScreenModel& model, int row, int column) {
    // Asks for the UTF-8 form, so it fits only renderers constructed with true.
    return std::string(textio::glyph(model.cell(row, column), true));
}

// Every cell the terminal can show equals the model, and the cursor is where the model has it.
void expect_terminal_shows(const textio_test::VtEmulator& vt, const ScreenModel& model,
                           TerminalSize size) {
    // The terminal may be smaller or larger than the 25 by 80 model, so only the area they share
    // is compared.
    int rows = std::min(size.rows, 25);
    int columns = std::min(size.columns, 80);
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= columns; ++column) {
            ASSERT_EQ(vt.cell(row, column), expected_glyph(model, row, column))
                << "row " << row << " column " << column;
        }
    }
    EXPECT_EQ(vt.row(), std::min(model.row(), rows));
    // A full row leaves the model at column 81, where the terminal has no cell, so the cursor is
    // expected on the last column shown.
    EXPECT_EQ(vt.column(), std::min({model.column(), 80, columns}));
    EXPECT_TRUE(vt.cursor_visible());
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(vt.unknown().empty()) << vt.unknown().front();
}

// One random step: six times in ten up to 100 bytes of any value, twice a line end, and once each
// a return to column 1 and a cursor move. The move may pick column 81, so the full-row state is
// also reached without writing.
void random_work(ScreenModel& model, std::mt19937& random) {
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
    // Covers a terminal that fits exactly, a larger one and one that cuts the screen off. The
    // generator is made anew with the same seed, so each size gets the same work.
    for (TerminalSize size : {TerminalSize{25, 80}, TerminalSize{40, 120}, TerminalSize{10, 30}}) {
        std::mt19937 random(7);
        ScreenModel model;
        Renderer renderer(size, true);
        textio_test::VtEmulator vt(size.rows, size.columns);
        for (int round = 0; round < 300; ++round) {
            random_work(model, random);
            // A frame holds only the changes since the one before, so the emulator must be fed
            // each of them in order.
            vt.feed(renderer.frame(model));
            expect_terminal_shows(vt, model, size);
            // ASSERT in the helper leaves only the helper. Without this check the remaining rounds
            // would run on and repeat the failure.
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
    // The first frame() call recorded what it sent, so a second one with an unchanged model has
    // nothing to add.
    EXPECT_EQ(renderer.frame(model), "");
    model.to_column1();
    write(model, "Reading line: 2 ");
    // Only the digit differs between the two texts, although the whole row was written to the
    // model again.
    std::string update = renderer.frame(model);
    EXPECT_LT(update.size(), 40u) << update;
}

TEST(ScreenRenderer, ScrollsWithLineFeedsInsteadOfRedrawing) {
    ScreenModel model;
    Renderer renderer(TerminalSize{25, 80}, true);
    textio_test::VtEmulator vt(25, 80);
    // The 24th line end already scrolls the model, but no frame has been taken yet, so the
    // emulator sees just the result and counts no scroll for it.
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
    // Rows 1 to 22 still hold 70 letters each; sending them again would take 1540 bytes for the
    // letters alone.
    EXPECT_LT(update.size(), 200u);
    expect_terminal_shows(vt, model, TerminalSize{25, 80});
}

TEST(ScreenRenderer, ResizeRepaintsEverything) {
    ScreenModel model;
    Renderer renderer(TerminalSize{25, 80}, true);
    write(model, "hello");
    renderer.frame(model);
    renderer.resize(TerminalSize{30, 100});
    // This emulator starts without the first frame, so it can match the model only if resize makes
    // the next frame send everything, unchanged cells included.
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
    // The park row is the one below the last used row, wherever the cursor stands: 6 for five rows
    // of text. When the terminal has no such row, it is the last one and a line feed is asked for,
    // as with 25 rows on a 25-row terminal or 12 on a 10-row one.
    const Case cases[] = {
        {{25, 80}, 5, true, 6, false},    {{25, 80}, 5, false, 6, false},
        {{50, 80}, 25, false, 26, false}, {{25, 80}, 25, false, 25, true},
        {{10, 80}, 12, true, 10, true},
    };
    for (const Case& c : cases) {
        ScreenModel model;
        Renderer renderer(c.size, true);
        for (int row = 1; row <= c.text_rows; ++row) {
            model.set_cursor(row, 1);
            write(model, "text");
        }
        if (c.cursor_on_new_row) model.set_cursor(std::min(c.text_rows + 1, 25), 1);
        // park_place is given no model and answers from what the latest frame showed, so the frame
        // has to come first.
        renderer.frame(model);
        textio::ParkPlace park = renderer.park_place();
        EXPECT_EQ(park.row, c.park_row) << c.text_rows;
        EXPECT_EQ(park.line_feed, c.line_feed) << c.text_rows;
    }
}

TEST(ScreenGlyphs, EveryByteIsOneVisibleCharacter) {
    for (int c = 0; c < 256; ++c) {
        for (bool utf8 : {true, false}) {
            std::string_view g = textio::glyph(static_cast<unsigned char>(c), utf8);
            ASSERT_FALSE(g.empty()) << c;
            // The cast matters for the UTF-8 bytes from 128 up, which would be negative as signed
            // char and count as below 32.
            for (char b : g) ASSERT_FALSE(static_cast<unsigned char>(b) < 32 || b == 127) << c;
        }
    }
    EXPECT_EQ(textio::glyph('A', true), "A");
    EXPECT_EQ(textio::glyph(0x82, true), "é");
    EXPECT_EQ(textio::glyph(0x82, false), "?");
}

}  // namespace

// Writes the same random items in three ways and compares the cursor and all rows after each
// round, so a shortcut for whole items must wrap, tab and scroll exactly as single characters do.
TEST(ScreenModelText, WholeItemsEqualCharacterByCharacter) {
    std::mt19937 random(7);
    const std::string alphabet = "abc XYZ 0123\t\r\n\a\x0b\x1c\x1d\x1e\x1f\x01";
    for (int round = 0; round < 200; ++round) {
        ScreenModel by_item;
        ScreenModel by_char;
        ScreenModel plain_when_plain;  // write_plain for items without a control byte
        for (int item = 0; item < 30; ++item) {
            std::string text;
            int length = static_cast<int>(random() % 120);
            // Every third item without control bytes.
            std::size_t letters = item % 3 == 0 ? 12 : alphabet.size();
            // The first 12 characters of the alphabet are the printable ones before the tab, so a
            // limit of 12 gives an item without control bytes.
            for (int i = 0; i < length; ++i) text += alphabet[random() % letters];
            by_item.write_text(text);
            for (char ch : text) by_char.write_char(static_cast<unsigned char>(ch));
            // write_plain is for items without control bytes, so the mixed items go through
            // write_text.
            if (letters == 12) {
                plain_when_plain.write_plain(text);
            } else {
                plain_when_plain.write_text(text);
            }
        }
        for (const ScreenModel* other : {&by_item, &plain_when_plain}) {
            ASSERT_EQ(other->row(), by_char.row());
            ASSERT_EQ(other->column(), by_char.column());
            for (int row = 1; row <= ScreenModel::height; ++row) {
                ASSERT_EQ(other->row_text(row), by_char.row_text(row)) << "row " << row;
            }
        }
    }
}

// Here one pair of streams lives through all the items, so each item starts at whatever column the
// ones before it left.
TEST(StreamFormText, WholeItemsEqualCharacterByCharacter) {
    std::mt19937 random(11);
    const std::string alphabet = "abcdefgh XYZ\t\r\n\x01\x1a\x80\xff";
    StreamForm by_item;
    StreamForm by_char;
    for (int item = 0; item < 2000; ++item) {
        std::string text;
        int length = static_cast<int>(random() % 40);
        for (int i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
        by_item.write_text(text);
        for (char ch : text) by_char.write_char(static_cast<unsigned char>(ch));
        ASSERT_EQ(by_item.column(), by_char.column()) << "after item " << item;
    }
    EXPECT_EQ(by_item.pending(), by_char.pending());
    // Plain items, alone or two side by side, as the progress rows write them.
    StreamForm plain;
    StreamForm by_text;
    for (int item = 0; item < 500; ++item) {
        // A length of at least 2 keeps the modulus below from being 0 and lets first fall between
        // 1 and size - 1.
        std::string text(random() % 50 + 2, 'p');
        std::size_t first = random() % (text.size() - 1) + 1;  // neither part empty
        if (item % 2 == 0) {
            plain.write_plain(text);
            by_text.write_text(text);
        } else {
            plain.write_plain_items(text, first);
            // The views point into the two strings of the braced list, which live until the loop
            // ends.
            for (std::string_view part : {text.substr(0, first), text.substr(first)}) {
                // Spells out what write_plain_items must do in one call: before each part, decide
                // from its size and the current column whether it starts a new line. The second
                // part is judged at the column the first one left.
                if (textio::starts_new_line(part.size(), by_text.column())) by_text.end_line();
                by_text.write_text(part);
            }
        }
        ASSERT_EQ(plain.column(), by_text.column()) << "after item " << item;
    }
    EXPECT_EQ(plain.pending(), by_text.pending());
}
