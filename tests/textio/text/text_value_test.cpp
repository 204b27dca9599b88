#include "textio/text/text_value.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <string>
#include <vector>

#include "support/error_of.h"
#include "textio/text/numbers.h"
#include "textio/text/string_space_fixture.h"

namespace {

using test_support::error_of;

using textio::Text;

struct ValueCase {
    std::string text;
    double expected;
};

struct ErrorCase {
    std::string text;
    int error;
};

void expect_values(const std::vector<ValueCase>& cases) {
    for (const ValueCase& c : cases) {
        EXPECT_EQ(textio::text_value(Text(c.text)), c.expected) << "text '" << c.text << "'";
    }
}

void expect_errors(const std::vector<ErrorCase>& cases) {
    for (const ErrorCase& c : cases) {
        EXPECT_EQ(error_of([&] { textio::text_value(Text(c.text)); }), c.error)
            << "text '" << c.text << "'";
    }
}

TEST(TextValueDecimal, NumberAtTheStart) {
    expect_values({
        {" 25", 25},  {"25 lines", 25}, {"2 5", 25},    {"- 5", -5}, {"+5", 5},
        {"--5", 0},   {"", 0},          {"abc", 0},     {"-", 0},    {".", 0},
        {".5", 0.5},  {"12,5", 12},     {"1.2.3", 1.2}, {"0x10", 0}, {"1e3", 1000},
        {"1D2", 100}, {"1 E 2", 100},   {"1E", 1},      {"25%", 25}, {"25!", 25},
        {"25#", 25},  {"1d-2", 0.01},   {"1E+", 1},     {"-0", 0},   {"3.", 3},
    });
}

TEST(TextValueDecimal, BlanksAreSkippedAndIgnored) {
    expect_values({
        {"\t\n 7", 7},
        {"\r25", 25},          // CR is not skipped in front, but ignored inside the form
        {"1\t2\n3\r4", 1234},  // all four blanks are ignored between digits
        {"- \t1 . 5 e \r 1", -15},
        {std::string(300, ' ') + "7", 7},  // skipped blanks are not counted
    });
}

TEST(TextValueDecimal, OnlyTwoHundredFiftyFiveBytesAreExamined) {
    // The window starts at the first byte not skipped and counts the ignored blanks in it.
    expect_values({
        {"1" + std::string(253, ' ') + "2", 12},
        {"1" + std::string(254, ' ') + "2", 1},
        {"  1" + std::string(253, '\r') + "2", 12},
    });
}

TEST(TextValueDecimal, SignificantDigitsAndScaling) {
    expect_values({
        {"00000000000000000000012", 12},
        {"0.000000000000000000001", 1e-21},
        {"1000000000000000000000", 1e21},  // dropped digits still count for the point
        {"123456789012345678.9", 123456789012345678.0},
        {"1E308", 1e308},
        {"1.7976931348623157E308", DBL_MAX},
        {"-1.7976931348623157E308", -DBL_MAX},
        {"0E99999", 0},
        {"0.0E400", 0},
        {"1E-32767", 0},
        {"1E-99999", 0},
    });
}

TEST(TextValueDecimal, DigitsPastEighteenAreDroppedNotRounded) {
    // 2^60 + 105 lies above the midpoint between two doubles, but its first 18 digits (2^60 + 100)
    // lie below it, so the value is the lower double, 2^60.
    EXPECT_EQ(textio::text_value("1152921504606847105"), 1152921504606846976.0);
    EXPECT_EQ(textio::text_value("1152921504606847105"), 0x1p60);
}

TEST(TextValueDecimal, BeyondTheDoubleRangeRaises6) {
    expect_errors({
        {"1E400", 6},
        {"-1E400", 6},
        {"1E309", 6},
        // Greater than the largest double, though the nearest double to it is that largest one.
        {"1.7976931348623158E308", 6},
        {"1E32767", 6},
        {"1E99999999999", 6},  // the exponent saturates at 32767
        {"0.00001E32767", 6},
        {std::string(200, '9') + "E200", 6},
    });
    // An exponent of -32767 lies below the double range: no error.
    EXPECT_EQ(textio::to_integer(textio::text_value("1E-400")), 0);
}

TEST(TextValueTypeMark, PercentAndAmpersandNeedPlainIntegers) {
    expect_values({
        {"-32768%", -32768},
        {"32767%", 32767},
        {"0%", 0},
        {"25 %", 25},
        {"000000000000000000000000025%", 25},
        {"40000&", 40000},
        {"-2147483648&", -2147483648.0},
        {"2147483647&", 2147483647},
        {"1.5!", 1.5},
    });
    expect_errors({
        {"40000%", 13},
        {"32768%", 13},
        {"-32769%", 13},
        {"2.5%", 13},
        {"2.%", 13},
        {"1E2%", 13},
        {"%", 13},
        {"-%", 13},
        {"2147483648&", 13},
        {"-2147483649&", 13},
        {"1.5&", 13},
        {"&", 0},  // the radix form, not a type mark
        {"1234567890123456789&", 13},
    });
}

TEST(TextValueTypeMark, IsTestedBeforeOverflow) {
    expect_errors({{"1E400%", 13}, {"1E400&", 13}, {"1E400!", 6}});
}

TEST(TextValueRadix, HexAndOctal) {
    expect_values({
        {"&H1F", 31},
        {"&h1f", 31},
        {"&O17", 15},
        {"&o17", 15},
        {"&17", 15},
        {"&HFFFF", -1},
        {"&HFFFF&", 65535},
        {"&H 1F", 0},  // nothing is skipped after the prefix
        {"&H", 0},
        {"&", 0},
        {"&O", 0},
        {" \t&H10", 16},
        {"&H8000", -32768},
        {"&H7FFF", 32767},
        {"&H10000", 65536},
        {"&HFFFFFFFF", -1},
        {"&H7FFFFFFF", 2147483647},
        {"&H80000000", -2147483648.0},
        {"&H-1", -1},
        {"&H+1F", 31},
        {"&H-8000", -32768},
        {"&H-FFFF", -65535},
        {"&18", 1},
        {"&O8", 0},
        {"&177777", -1},
        {"&HFFFF%", -1},
        {"&H1F%", 31},
        {"&H1F %", 31},  // the mark must follow the digits directly
        {"&H-80000000&", -2147483648.0},
        {"&H123456789", 0x23456789},  // digits past 32 bits keep the low 32 bits
    });
}

TEST(TextValueRadix, TypeMarks) {
    expect_errors({
        {"&H10000%", 13},
        {"&HFFFFFFFF&", 13},
        {"&HFFFFFFFF%", 13},
        {"&H80000000&", 13},
        {"&H-80000001&", 13},
        {"&H%", 13},
        {"&H&", 13},
        {"&%", 13},
        {"&H-&", 13},
        {"&H123456789&", 13},
    });
}

class TextValueSpace : public StringSpaceFixture {};

TEST_F(TextValueSpace, ReadsFromACopyThatNeedsRoom) {
    const Text text(" 25");
    leave_room(3);
    EXPECT_EQ(textio::text_value(text), 25);
    EXPECT_EQ(textio::string_space_used(), textio::string_space_limit() - 3);
    leave_room(2);
    EXPECT_EQ(error_of([&] { textio::text_value(text); }), 14);
}

}  // namespace
