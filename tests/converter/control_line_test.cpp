// Control lines: recognition, declared lengths and the rewritten form.
#include "converter/control_line.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "support/declared_lengths.h"
#include "support/error_of.h"
#include "textio/core/errors.h"
#include "textio/text/strings.h"

namespace {

using textio::Text;

TEST(ControlLine, RecognisesOnlyALeadingBang) {
    EXPECT_TRUE(converter::is_control_line("!MAIN,3"));
    EXPECT_TRUE(converter::is_control_line("!"));
    EXPECT_FALSE(converter::is_control_line(" !MAIN,3"));
    EXPECT_FALSE(converter::is_control_line(""));
}

// The second argument is the comma's position counted from 1, which is why the overflow case can
// pass 3 for "!A,". A number too large for 16 bits must raise error 6 rather than wrap round.
TEST(ControlLine, DeclaredLengths) {
    for (const auto& c : test_support::declared_lengths) {
        Text line = Text("!A,") + c.text;
        SCOPED_TRACE(line.view());
        EXPECT_EQ(converter::declared_length(line, textio::find_text(line, ",")), c.length);
    }
    try {
        const Text line = Text("!A,") + test_support::overflowing_length;
        converter::declared_length(line, 3);
        FAIL() << "40000 does not fit 16 bits";
    } catch (const textio::RuntimeError& error) {
        EXPECT_EQ(error.number(), 6);
    }
}

TEST(ControlLine, RewritesWithTheOffsetField) {
    // The field goes directly behind the digits of the length, and whatever follows them moves
    // right by seven bytes, the comma and six digits.
    EXPECT_EQ(converter::rewrite_control_line("!MAIN,3", 49).view(), "!MAIN,3,000049");
    EXPECT_EQ(converter::rewrite_control_line("!HELP,2 Help text", 94).view(),
              "!HELP,2,000094 Help text");
    // The plus sign is not a digit, so the length counts as empty and the field lands before the
    // sign.
    EXPECT_EQ(converter::rewrite_control_line("!MAIN,+3", 49).view(), "!MAIN,,000049+3");
    EXPECT_EQ(converter::rewrite_control_line("!A,1", 999999).view(), "!A,1,999999");
    try {
        converter::rewrite_control_line("!A,1", 1000000);
        FAIL() << "a seven-digit offset must fail";
    } catch (const textio::RuntimeError& error) {
        EXPECT_EQ(error.number(), 5);
    }
}

// Blanks after the comma, lines without digits or without a comma, and results at the longest
// text: the rewriting of the byte-at-a-time form, byte for byte.
TEST(ControlLine, RewritesEveryShapeOfLine) {
    struct Case {
        const char* line;
        const char* rewritten;
    };
    // All rows use offset 5. Blanks between the comma and the length are dropped, even when no
    // digits follow: "!A, x 1" loses its blank and gets the field before the "x". A line without a
    // comma gets the field at its very front.
    const Case cases[] = {
        {"!A,  12 x", "!A,12,000005 x"},
        {"!A,   ", "!A,,000005"},
        {"!A,", "!A,,000005"},
        {"!A,0099,7", "!A,0099,000005,7"},
        {"!NOCOMMA 3", ",000005!NOCOMMA 3"},
        {"!A, x 1", "!A,,000005x 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(converter::rewrite_control_line(c.line, 5).view(), c.rewritten);
    }
    // 32760 bytes grow by 7 to the longest text; one more byte passes it.
    Text longest = Text("!A,1") + textio::repeat_char(32756, "x");
    EXPECT_EQ(converter::rewrite_control_line(longest, 5).length(), 32767);
    try {
        // At 32761 bytes the line itself still fits a text, so the failure comes from rewriting
        // it.
        const Text longer = longest + "x";
        converter::rewrite_control_line(longer, 5);
        FAIL() << "a result past 32767 bytes must fail";
    } catch (const textio::RuntimeError& error) {
        EXPECT_EQ(error.number(), 5);
    }
}

// The field is the offset's own text padded with zeros to six characters; a seventh fails.
TEST(ControlLine, OffsetFieldOfEveryWidth) {
    struct Case {
        std::int32_t offset;
        const char* rewritten;
    };
    // A minus sign uses up one of the six characters: -5 is two characters behind four zeros, and
    // -99999 fills the field exactly.
    const Case cases[] = {
        {0, "!A,1,000000"},  {7, "!A,1,000007"},      {100000, "!A,1,100000"},
        {-5, "!A,1,0000-5"}, {-99999, "!A,1,-99999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(converter::rewrite_control_line("!A,1", c.offset).view(), c.rewritten);
    }
    // The shortest of these, -100000 and 1234567, have seven characters, one more than the field
    // holds.
    for (std::int32_t offset : {-100000, 1234567, INT32_MAX, INT32_MIN}) {
        SCOPED_TRACE(offset);
        EXPECT_EQ(test_support::error_of([&] { converter::rewrite_control_line("!A,1", offset); }),
                  5);
    }
}

// The step is state shared by the whole process. Neither function may leave another value in it,
// whether it returns or throws, since errors report the step that was current when they arose.
TEST(ControlLine, FunctionsRunUnderTheirOwnSteps) {
    textio::set_step(21);
    try {
        // Called first so that a step it left behind would be noticed in the checks below.
        converter::first_code(Text("\x01"));
        converter::rewrite_control_line("!A,1", 1234567);
        FAIL();
    } catch (const textio::RuntimeError& error) {
        EXPECT_EQ(error.step(), 21);  // repeat_char fails in the caller's step
    }
    EXPECT_EQ(textio::current_step(), 21);
}

}  // namespace
