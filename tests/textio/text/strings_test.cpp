/*
 * Pins down the functions that search, cut, trim and upper-case texts and make a text from a byte
 * code. Positions count from 1, and a search that finds nothing gives 0. Arguments out of range
 * must raise 5, results without room in the string space 14, both observed through error_of. Just
 * the last test narrows that space, through a fixture that puts the saved limit back in its
 * teardown.
 */
#include "textio/text/strings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "support/error_of.h"
#include "textio/text/string_space_fixture.h"

namespace {

using test_support::error_of;

using textio::Text;

struct FindCase {
    std::int16_t start;
    std::string_view text;
    std::string_view pattern;
    std::int16_t expected;
};

TEST(StringsFind, FirstOccurrenceAtOrAfterStart) {
    // An empty pattern matches at the start position while that lies inside the text: in abc,
    // start 3 gives 3, start 4 gives 0, and an empty text gives 0 even from 1. Results count from
    // the front of the text, not from the start, so bc searched from 3 in abcabc is found at 5.
    // The last row passes explicit lengths so that its zero bytes belong to text and pattern.
    const FindCase cases[] = {
        {1, "C:\\DIR\\F.TXT", "\\", 3},
        {4, "C:\\DIR\\F.TXT", "\\", 7},
        {8, "C:\\DIR\\F.TXT", "\\", 0},
        {1, "", "x", 0},
        {3, "abc", "", 3},
        {4, "abc", "", 0},
        {1, "", "", 0},
        {1, "ABC", "a", 0},
        {1, "abc", "abcd", 0},
        {1, "abcabc", "bc", 2},
        {3, "abcabc", "bc", 5},
        {5, "abcabc", "bc", 5},
        {6, "abcabc", "bc", 0},
        {32767, "abc", "c", 0},
        {1, std::string_view("a\0b\0", 4), std::string_view("b\0", 2), 3},
    };
    for (const FindCase& c : cases) {
        EXPECT_EQ(textio::find_text(c.start, Text(c.text), Text(c.pattern)), c.expected)
            << "start " << c.start << " text '" << c.text << "' pattern '" << c.pattern << "'";
    }
}

TEST(StringsFind, WithoutStartSearchesFromOne) {
    EXPECT_EQ(textio::find_text("C:\\DIR\\F.TXT", "\\"), 3);
    EXPECT_EQ(textio::find_text("F.TXT", "\\"), 0);
    EXPECT_EQ(textio::find_text("abc", ""), 1);
}

TEST(StringsFind, StartBelowOneFailsBeforeAnythingElse) {
    EXPECT_EQ(error_of([] { textio::find_text(0, "C:\\DIR\\F.TXT", "\\"); }), 5);
    // With a valid start these arguments would simply give 0, so the error shows that the start is
    // tested before emptiness is considered.
    EXPECT_EQ(error_of([] { textio::find_text(0, "", "x"); }), 5);
    EXPECT_EQ(error_of([] { textio::find_text(-1, "", ""); }), 5);
}

TEST(StringsFind, ErrorCarriesTheCallersSite) {
    // The position is taken in the test and handed in, so the error must report this place and not
    // one inside find_text.
    const textio::Where here = textio::Where::current();
    try {
        textio::find_text(0, "abc", "b", here);
        FAIL() << "no error raised";
    } catch (const textio::RuntimeError& error) {
        EXPECT_EQ(error.site(), textio::call_site_of(here));
    }
}

TEST(StringsLeft, FirstBytesOrWholeText) {
    EXPECT_EQ(textio::left_text("abc", 5).view(), "abc");
    EXPECT_EQ(textio::left_text("abc", 3).view(), "abc");
    EXPECT_EQ(textio::left_text("abc", 2).view(), "ab");
    EXPECT_EQ(textio::left_text("abc", 0).view(), "");
    EXPECT_EQ(textio::left_text("", 4).view(), "");
    EXPECT_EQ(error_of([] { textio::left_text("abc", -1); }), 5);
}

TEST(StringsMid, FromStartWithAndWithoutCount) {
    EXPECT_EQ(textio::mid_text("abc", 3).view(), "c");
    EXPECT_EQ(textio::mid_text("abc", 1).view(), "abc");
    EXPECT_EQ(textio::mid_text("abc", 4).view(), "");
    EXPECT_EQ(textio::mid_text("abc", 2, 1).view(), "b");
    // A count beyond the end is cut to what is left, and a start past the end gives the empty
    // text; neither is an error.
    EXPECT_EQ(textio::mid_text("abc", 2, 9).view(), "bc");
    EXPECT_EQ(textio::mid_text("abc", 2, 0).view(), "");
    EXPECT_EQ(textio::mid_text("abc", 9, 2).view(), "");
    EXPECT_EQ(textio::mid_text("C:\\DIR\\F.TXT", 8).view(), "F.TXT");
}

TEST(StringsMid, CountIsTestedBeforeStart) {
    EXPECT_EQ(error_of([] { textio::mid_text("abc", 0); }), 5);
    EXPECT_EQ(error_of([] { textio::mid_text("abc", 0, 1); }), 5);
    EXPECT_EQ(error_of([] { textio::mid_text("abc", 1, -1); }), 5);
    // A negative count fails even where the start alone would give the empty text.
    EXPECT_EQ(error_of([] { textio::mid_text("abc", 5, -1); }), 5);
}

TEST(StringsTrim, OnlyTheByte32IsABlank) {
    // The tab ends the trimming, so the blank in front of it stays as well.
    EXPECT_EQ(textio::without_trailing_blanks("ab \t "), "ab \t");
    EXPECT_EQ(textio::without_trailing_blanks("   "), "");
    EXPECT_EQ(textio::without_trailing_blanks(""), "");
    EXPECT_EQ(textio::without_trailing_blanks("  a b  "), "  a b");
    // With its length given, the view keeps the zero byte, and the blank before that byte is not
    // trailing.
    const std::string_view with_nul("x \0", 3);
    EXPECT_EQ(textio::without_trailing_blanks(with_nul), with_nul);
}

TEST(StringsUpperCase, OnlyTheLettersAToZ) {
    EXPECT_EQ(textio::upper_case("menu.scr~1 [x]"), "MENU.SCR~1 [X]");
    // Bytes of 128 and above pass unchanged, whether single or part of a UTF-8 sequence; just the
    // t between them changes.
    EXPECT_EQ(textio::upper_case("\xe9t\xc3\xa9"), "\xe9T\xc3\xa9");
    // The brace follows z and the backquote precedes a, so these two catch a letter range that is
    // one too wide at either end.
    EXPECT_EQ(textio::upper_case('{'), '{');
    EXPECT_EQ(textio::upper_case('`'), '`');
}

TEST(StringsCodes, CodeChar) {
    EXPECT_EQ(textio::code_char(10).view(), "\n");
    EXPECT_EQ(textio::code_char(0).view(), std::string_view("\0", 1));
    EXPECT_EQ(textio::code_char(255).view(), "\xff");
    EXPECT_EQ(error_of([] { textio::code_char(256); }), 5);
    EXPECT_EQ(error_of([] { textio::code_char(-1); }), 5);
}

class StringsSpace : public StringSpaceFixture {};

TEST_F(StringsSpace, ResultsThatDoNotFitRaise14) {
    const Text line("C:\\DIR\\F.TXT");
    // The line must exist before this call, because room is measured from the bytes then in use.
    // Each result is a temporary freed at the end of its statement, so 3 bytes are free again for
    // the next call: 4 bytes from left_text and the 5 of F.TXT fail, while the one byte of
    // code_char fits.
    leave_room(3);
    EXPECT_EQ(textio::left_text(line, 3).view(), "C:\\");
    EXPECT_EQ(error_of([&] { textio::left_text(line, 4); }), 14);
    EXPECT_EQ(error_of([&] { textio::mid_text(line, 8); }), 14);
    EXPECT_EQ(textio::code_char(65).view(), "A");
    // The failed operations left their argument as it was.
    EXPECT_EQ(line.view(), "C:\\DIR\\F.TXT");
}

}  // namespace
