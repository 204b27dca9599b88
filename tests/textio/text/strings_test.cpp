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
    EXPECT_EQ(error_of([] { textio::find_text(0, "", "x"); }), 5);
    EXPECT_EQ(error_of([] { textio::find_text(-1, "", ""); }), 5);
}

TEST(StringsFind, ErrorCarriesTheCallersSite) {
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
    EXPECT_EQ(textio::trim_right("ab \t ").view(), "ab \t");
    EXPECT_EQ(textio::trim_left("\tab").view(), "\tab");
    EXPECT_EQ(textio::trim_left("   ").view(), "");
    EXPECT_EQ(textio::trim_right("   ").view(), "");
    EXPECT_EQ(textio::trim_left("").view(), "");
    EXPECT_EQ(textio::trim_left("  a b  ").view(), "a b  ");
    EXPECT_EQ(textio::trim_right("  a b  ").view(), "  a b");
    const std::string_view with_nul("\0 x", 3);
    EXPECT_EQ(textio::trim_left(Text(with_nul)).view(), with_nul);
}

TEST(StringsNumberText, BlankOrMinusThenDigits) {
    EXPECT_EQ(textio::number_text(0).view(), " 0");
    EXPECT_EQ(textio::number_text(49).view(), " 49");
    EXPECT_EQ(textio::number_text(-7).view(), "-7");
    EXPECT_EQ(textio::number_text(1000).view(), " 1000");
    EXPECT_EQ(textio::number_text(2147483647).view(), " 2147483647");
    EXPECT_EQ(textio::number_text(INT32_MIN).view(), "-2147483648");
    EXPECT_EQ(textio::trim_left(textio::number_text(49)).view(), "49");
}

TEST(StringsRepeat, CopiesOfTheFirstByte) {
    EXPECT_EQ(textio::repeat_char(3, "0").view(), "000");
    EXPECT_EQ(textio::repeat_char(2, "ab").view(), "aa");
    EXPECT_EQ(textio::repeat_char(0, "0").view(), "");
    EXPECT_EQ(textio::repeat_char(32767, "x").view(), std::string(32767, 'x'));
}

TEST(StringsRepeat, EmptyTextIsTestedBeforeCount) {
    EXPECT_EQ(error_of([] { textio::repeat_char(-1, "0"); }), 5);
    EXPECT_EQ(error_of([] { textio::repeat_char(0, ""); }), 5);
    EXPECT_EQ(error_of([] { textio::repeat_char(3, ""); }), 5);
}

TEST(StringsCodes, CharCodeAndCodeChar) {
    EXPECT_EQ(textio::char_code("!"), 33);
    EXPECT_EQ(textio::char_code("\xff"), 255);
    EXPECT_EQ(textio::char_code("AB"), 65);
    EXPECT_EQ(error_of([] { textio::char_code(""); }), 5);

    EXPECT_EQ(textio::code_char(10).view(), "\n");
    EXPECT_EQ(textio::code_char(0).view(), std::string_view("\0", 1));
    EXPECT_EQ(textio::code_char(255).view(), "\xff");
    EXPECT_EQ(error_of([] { textio::code_char(256); }), 5);
    EXPECT_EQ(error_of([] { textio::code_char(-1); }), 5);
}

class StringsSpace : public StringSpaceFixture {};

TEST_F(StringsSpace, ResultsThatDoNotFitRaise14) {
    const Text line("C:\\DIR\\F.TXT");
    const Text zero("0");
    leave_room(3);
    EXPECT_EQ(textio::repeat_char(3, zero).view(), "000");
    EXPECT_EQ(error_of([&] { textio::repeat_char(4, zero); }), 14);
    EXPECT_EQ(error_of([&] { textio::mid_text(line, 8); }), 14);
    EXPECT_EQ(textio::left_text(line, 3).view(), "C:\\");
    EXPECT_EQ(error_of([] { textio::number_text(1000); }), 14);
    // The failed operations left their arguments as they were.
    EXPECT_EQ(line.view(), "C:\\DIR\\F.TXT");
    EXPECT_EQ(zero.view(), "0");
}

}  // namespace
