// Control lines: recognition, declared lengths, the rewritten form and its inverse.
#include "textio/text/screen_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "support/declared_lengths.h"
#include "support/error_of.h"
#include "textio/core/errors.h"
#include "textio/text/strings.h"

namespace {

using textio::Text;
namespace screen_format = textio::screen_format;

TEST(ControlLine, RecognisesOnlyALeadingBang) {
    EXPECT_TRUE(screen_format::is_control_line("!MAIN,3"));
    EXPECT_TRUE(screen_format::is_control_line("!"));
    EXPECT_FALSE(screen_format::is_control_line(" !MAIN,3"));
    EXPECT_FALSE(screen_format::is_control_line(""));
}

TEST(ControlLine, DeclaredLengths) {
    for (const auto& c : test_support::declared_lengths) {
        Text line = Text("!A,") + c.text;
        SCOPED_TRACE(line.view());
        EXPECT_EQ(screen_format::declared_length(line, textio::find_text(line, ",")), c.length);
    }
    try {
        const Text line = Text("!A,") + test_support::overflowing_length;
        screen_format::declared_length(line, 3);
        FAIL() << "40000 does not fit 16 bits";
    } catch (const textio::RuntimeError& error) {
        EXPECT_EQ(error.number(), 6);
    }
}

TEST(ControlLine, RewritesWithTheOffsetField) {
    EXPECT_EQ(screen_format::rewrite_control_line("!MAIN,3", 49).view(), "!MAIN,3,000049");
    EXPECT_EQ(screen_format::rewrite_control_line("!HELP,2 Help text", 94).view(),
              "!HELP,2,000094 Help text");
    EXPECT_EQ(screen_format::rewrite_control_line("!MAIN,+3", 49).view(), "!MAIN,,000049+3");
    EXPECT_EQ(screen_format::rewrite_control_line("!A,1", 999999).view(), "!A,1,999999");
    try {
        screen_format::rewrite_control_line("!A,1", 1000000);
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
        EXPECT_EQ(screen_format::rewrite_control_line(c.line, 5).view(), c.rewritten);
    }
    // 32760 bytes grow by 7 to the longest text; one more byte passes it.
    Text longest = Text("!A,1") + Text(std::string(32756, 'x'));
    EXPECT_EQ(screen_format::rewrite_control_line(longest, 5).length(), 32767);
    try {
        const Text longer = longest + "x";
        screen_format::rewrite_control_line(longer, 5);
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
    const Case cases[] = {
        {0, "!A,1,000000"},  {7, "!A,1,000007"},      {100000, "!A,1,100000"},
        {-5, "!A,1,0000-5"}, {-99999, "!A,1,-99999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(screen_format::rewrite_control_line("!A,1", c.offset).view(), c.rewritten);
    }
    for (std::int32_t offset : {-100000, 1234567, INT32_MAX, INT32_MIN}) {
        SCOPED_TRACE(offset);
        EXPECT_EQ(
            test_support::error_of([&] { screen_format::rewrite_control_line("!A,1", offset); }),
            5);
    }
}

// The inverse of the rewrite finds the field wherever the rewrite put it, and only there;
// taking it out gives the control line back, less the blanks the rewrite dropped.
TEST(ControlLine, FindsTheOffsetFieldTheRewritePut) {
    const std::pair<const char*, const char*> cases[] = {
        {"!MAIN,3", "!MAIN,3"},     {"!HELP,2 Help text", "!HELP,2 Help text"},
        {"!A,  12 x", "!A,12 x"},   {"!A,", "!A,"},
        {"!A,0099,7", "!A,0099,7"},
    };
    for (const auto& [line, back] : cases) {
        SCOPED_TRACE(line);
        Text rewritten = screen_format::rewrite_control_line(line, 4711);
        auto field = screen_format::find_offset_field(rewritten.view());
        ASSERT_TRUE(field.has_value());
        EXPECT_EQ(field->offset, 4711);
        std::string_view text = rewritten.view();
        EXPECT_EQ(std::string(text.substr(0, field->digit_run_end)) +
                      std::string(text.substr(field->field_end)),
                  back);
    }
    for (const char* line : {"!MAIN,3", "!A,1,12345", "!A,1,1234567", "!A,1,00004x", "!A"}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(screen_format::find_offset_field(line).has_value());
    }
}

}  // namespace
