// The line editor of prompt_input, driven by action codes, and the parse of its one item.
#include "textio/console/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "textio/console/keys.h"

namespace {

using textio::LineEditor;
namespace key = textio::key;
using Outcome = LineEditor::Outcome;

// Keys as a string: bytes are typed, and these stand for action keys.
std::vector<int> keys_of(std::string_view script) {
    // The signs in this switch can't be typed by a script, since they are taken as action keys.
    // For example "abc<<*X" becomes seven codes: three typed letters, left twice, insert, and the
    // typed X.
    std::vector<int> keys;
    for (char c : script) {
        switch (c) {
            case '<':
                keys.push_back(key::left);
                break;
            case '>':
                keys.push_back(key::right);
                break;
            case '^':
                keys.push_back(key::home);
                break;
            case '$':
                keys.push_back(key::end);
                break;
            case '[':
                keys.push_back(key::word_left);
                break;
            case ']':
                keys.push_back(key::word_right);
                break;
            case '!':
                keys.push_back(key::cut_to_end);
                break;
            case '~':
                keys.push_back(key::escape);
                break;
            case '@':
                keys.push_back(key::erase_line);
                break;
            case '#':
                keys.push_back(key::backspace);
                break;
            case '%':
                keys.push_back(key::del);
                break;
            case '|':
                keys.push_back(key::tab);
                break;
            case '*':
                keys.push_back(key::insert);
                break;
            case '&':
                keys.push_back(key::line_feed);
                break;
            // The cast keeps a byte above 127 a positive code where char is signed; without it
            // such a byte would become a negative int.
            default:
                keys.push_back(static_cast<unsigned char>(c));
        }
    }
    return keys;
}

// The position is a zero-based offset, the number of characters before the cursor, so after typing
// "abc" it is 3, one past the last character.
struct EditCase {
    std::string script;
    std::string line;
    std::size_t position;
};

TEST(LineEditor, KeysEditTheLine) {
    // Tab stops lie at multiples of 8. In "abc<*|X" the cursor is at 2, so Tab inserts six blanks,
    // X lands at 8 in front of c, and the cursor ends at 9. The word keys stop at the starts of
    // words: in the path, 19 characters long, word left from the end gives 16 and then 11, and
    // word right from Home gives 3, 11, 16 and at last 19, the end.
    const EditCase cases[] = {
        {"abc", "abc", 3},
        {"abc<<X", "aXc", 2},          // overwrite by default
        {"abc<<*X", "aXbc", 2},        // Insert toggles inserting
        {"abc<<*X*Y", "aXYc", 3},      // and back to overwriting
        {"abc^*X<Y", "Yabc", 1},       // a move switches inserting off
        {"abc<*|X", "ab      Xc", 9},  // Tab inserts its blanks, inserting stays on
        {"abc<*#X", "aXc", 2},         // Backspace keeps inserting on
        {"abc^*%X", "Xbc", 1},         // and so does Delete
        {"abc~X", "X", 1},
        {"abc@X", "X", 1},
        {"ab>", "ab ", 3},  // Right at the end types a blank
        {"ab<>", "ab", 2},  // ... elsewhere it only moves
        {"<<<a", "a", 1},   // Left at the start stays
        {"abc$", "abc", 3},
        {"abc^", "abc", 0},
        {"abc#", "ab", 2},
        {"abc^#", "bc", 0},  // Backspace at the start deletes under the cursor
        {"abc<%", "ab", 2},
        {"abc%", "abc", 3},  // Delete at the end: nothing under the cursor
        {"abcdef<<<!", "abc", 3},
        {"abc~", "", 0},
        {"|", "        ", 8},
        {"abc|", "abc     ", 8},
        {"abcdefgh|", "abcdefgh        ", 16},
        {"a&b", "ab", 2},  // line feed ignored
        {"c:\\screens\\menu.scr[", "c:\\screens\\menu.scr", 16},
        {"c:\\screens\\menu.scr[[", "c:\\screens\\menu.scr", 11},
        {"c:\\screens\\menu.scr^]", "c:\\screens\\menu.scr", 3},
        {"c:\\screens\\menu.scr^]]]]", "c:\\screens\\menu.scr", 19},
        {"two words^]", "two words", 4},
        {"\x01\x1a", "\x01\x1a", 2},  // other control codes are typed
    };
    for (const EditCase& c : cases) {
        // A new editor for each script keeps the insert state and text of one case out of the
        // next. The position is checked too because "abc$" and "abc^" leave the same line and
        // differ only there, at 3 and 0.
        LineEditor editor;
        for (int k : keys_of(c.script)) editor.apply(k);
        EXPECT_EQ(editor.line(), c.line) << c.script;
        EXPECT_EQ(editor.position(), c.position) << c.script;
    }
}

TEST(LineEditor, OutcomesOfSpecialKeys) {
    const std::pair<int, Outcome> cases[] = {
        {key::enter, Outcome::accepted},
        {key::break_key, Outcome::broken},
        {key::labels, Outcome::labels},
        {0, Outcome::beep},
        {7, Outcome::beep},
        {key::clear, Outcome::beep},
        {key::up, Outcome::beep},
        {key::down, Outcome::beep},
        {key::unknown, Outcome::beep},
        {'a', Outcome::edited},
    };
    for (auto [k, outcome] : cases) {
        LineEditor editor;
        EXPECT_EQ(editor.apply(k), outcome) << k;
        // A key that beeps, ends the line or shows the labels must not leave its code behind as a
        // character. Only 'a' skips this check.
        if (outcome != Outcome::edited) {
            EXPECT_EQ(editor.line(), "") << k;
        }
    }
}

TEST(LineEditor, WhichKeysEndInserting) {
    const std::pair<int, bool> cases[] = {
        {key::left, false},       {key::right, false},
        {key::home, false},       {key::end, false},
        {key::word_left, false},  {key::word_right, false},
        {key::cut_to_end, false}, {key::escape, false},
        {key::erase_line, false}, {key::enter, false},
        {key::backspace, true},   {key::del, true},
        {key::tab, true},         {'x', true},
        {key::line_feed, true},
    };
    for (auto [k, stays_on] : cases) {
        LineEditor editor;
        // This leaves the cursor at 2 of 4 characters with inserting on, so the moving and erasing
        // keys have text on both sides to work on, and Right moves instead of typing a blank as it
        // does at the end.
        for (int typed : keys_of("abcd<<*")) editor.apply(typed);
        editor.apply(k);
        EXPECT_EQ(editor.inserting(), stays_on) << k;
    }
}

TEST(LineEditor, EnterAcceptsWhereverTheCursorIsAndEndsInserting) {
    LineEditor editor;
    for (int k : keys_of("abc<<*")) editor.apply(k);
    EXPECT_TRUE(editor.inserting());
    EXPECT_EQ(editor.apply(key::enter), Outcome::accepted);
    EXPECT_EQ(editor.line(), "abc");
    EXPECT_FALSE(editor.inserting());
}

TEST(LineEditor, TheLineHoldsAtMost255Characters) {
    LineEditor editor;
    for (int i = 0; i < 255; ++i) ASSERT_EQ(editor.apply('x'), Outcome::edited);
    EXPECT_EQ(editor.apply('y'), Outcome::beep);
    EXPECT_EQ(editor.line(), std::string(255, 'x'));
    EXPECT_EQ(editor.apply(key::right), Outcome::beep);  // no room for its blank
    EXPECT_EQ(editor.apply(key::tab), Outcome::beep);
    EXPECT_EQ(editor.line().size(), 255u);
    // Overwriting inside a full line still works; inserting does not.
    editor.apply(key::home);
    // The a replaces the first x, so the length stays 255 and the cursor goes to 1. An inserted b
    // would make 256 characters.
    EXPECT_EQ(editor.apply('a'), Outcome::edited);
    editor.apply(key::insert);
    EXPECT_EQ(editor.apply('b'), Outcome::beep);
    EXPECT_EQ(editor.line(), "a" + std::string(254, 'x'));
}

TEST(LineEditor, TabStopsShortOfTheLimit) {
    LineEditor editor;
    for (int i = 0; i < 250; ++i) editor.apply('x');
    // The next stop after 250 is 256, past the limit of 255. Tab fills the five places left and
    // then beeps, so a beep from Tab doesn't mean an unchanged line.
    EXPECT_EQ(editor.apply(key::tab), Outcome::beep);
    EXPECT_EQ(editor.line(), std::string(250, 'x') + std::string(5, ' '));
}

}  // namespace
