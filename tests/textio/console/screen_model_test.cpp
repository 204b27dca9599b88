// The screen model: cells, the cursor with its pending wrap, control characters, the text
// window that scrolls while row 25 stays.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "textio/console/screen.h"

namespace {

using textio::ScreenModel;

// Drives the screen model through text and cursor calls and compares the cursor and the rows it
// holds afterwards. Rows and columns count from 1, and column 81 stands for a full row whose wrap
// is still pending. The fixed cases send their bytes one at a time through this helper, whose cast
// keeps bytes from 0x80 up from turning negative. The random test at the end checks that
// whole-item writes leave the same screen as single bytes do.
void write(ScreenModel& screen, std::string_view text) {
    for (char c : text) screen.write_char(static_cast<unsigned char>(c));
}

// A blank row has no last character to find: npos + 1 wraps to 0, so the erase empties the text.
std::string trimmed_row(const ScreenModel& screen, int row) {
    std::string text = screen.row_text(row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

TEST(ScreenModel, FullRowWrapsOnlyWithTheNextCharacter) {
    ScreenModel screen;
    write(screen, std::string(80, 'x'));
    EXPECT_EQ(screen.row(), 1);
    EXPECT_EQ(screen.column(), 81);
    write(screen, "y");
    EXPECT_EQ(screen.row(), 2);
    EXPECT_EQ(screen.column(), 2);
    EXPECT_EQ(trimmed_row(screen, 2), "y");
}

// The pending wrap and the line end count as one move. Were both carried out, the cursor would
// stand in row 3 and row 2 would stay empty.
TEST(ScreenModel, LineEndAfterAFullRowGivesNoEmptyRow) {
    ScreenModel screen;
    write(screen, std::string(80, 'x'));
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
    // Tab stops lie at columns 1, 9, 17: in the third case the tab goes from column 2 to 9, b
    // lands there and the cursor ends at 10. CR and LF each start a new row by themselves, and
    // moves left or up from the home position do nothing. The literal with two 0x1f bytes is split
    // because b is a hex digit and would be read as part of the escape.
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

// 73 characters leave the cursor in column 74, and the next stop is 81, the pending-wrap position.
// A second tab first wraps to row 2, column 1, then goes on to column 9.
TEST(ScreenModel, TabFromAFullRowAndToColumnEightyOne) {
    ScreenModel screen;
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

}  // namespace

TEST(ScreenModelText, WholeItemsEqualCharacterByCharacter) {
    std::mt19937 random(7);
    const std::string alphabet = "abc XYZ 0123\t\r\n\a\x0b\x1c\x1d\x1e\x1f\x01";
    for (int round = 0; round < 200; ++round) {
        ScreenModel by_item;
        ScreenModel by_char;
        ScreenModel plain_when_plain;  // write_plain for items without a control byte
        for (int item = 0; item < 30; ++item) {
            std::string text;
            // 0 to 119 characters: empty items and items longer than a row can both occur.
            int length = static_cast<int>(random() % 120);
            // Every third item without control bytes.
            std::size_t letters = item % 3 == 0 ? 12 : alphabet.size();
            for (int i = 0; i < length; ++i) text += alphabet[random() % letters];
            by_item.write_text(text);
            for (char ch : text) by_char.write_char(static_cast<unsigned char>(ch));
            // The first 12 characters of the alphabet are the printable ones, so these items may
            // go to write_plain; a change to the alphabet has to keep this number in step.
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
