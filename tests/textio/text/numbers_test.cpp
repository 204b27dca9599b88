/*
 * Checks the narrowing of doubles to 16-bit integers and the sums and differences that must fit 16
 * or 32 bits. Results that fit are compared directly; calls that must fail run inside error_of,
 * whose result is compared with 6. The table of declared lengths goes through text_value first and
 * to_integer second, so the two conversions are also tested as a chain.
 */
#include "textio/text/numbers.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "support/declared_lengths.h"
#include "support/error_of.h"
#include "textio/text/text_value.h"

namespace {

using test_support::error_of;

struct RoundCase {
    double value;
    std::int16_t expected;
};

TEST(NumbersToInteger, RoundsHalvesToEven) {
    // Range is judged after rounding: -32768.5 is accepted because its even neighbour is -32768.
    // 0.49999999999999994 plus 0.5 gives exactly 1 in a double, so rounding by adding a half would
    // fail that row.
    const RoundCase cases[] = {
        {0.5, 0},           {1.5, 2},
        {2.5, 2},           {-2.5, -2},
        {3.5, 4},           {3.6, 4},
        {-0.4, 0},          {-1.5, -2},
        {32767.4, 32767},   {-32768.5, -32768},
        {-32768.0, -32768}, {32766.5, 32766},
        {-32767.5, -32768}, {0.49999999999999994, 0},
        {1e-300, 0},        {-0.0, 0},
    };
    for (const RoundCase& c : cases) {
        EXPECT_EQ(textio::to_integer(c.value), c.expected) << c.value;
    }
}

TEST(NumbersToInteger, OutsideSixteenBitsRaises6) {
    // 32767.5 is a tie whose even neighbour 32768 no longer fits, and -32768.500001 lies just past
    // the tie, so it rounds to -32769.
    for (double value : {32767.5, -32769.0, -32768.500001, 40000.0, 1e300, -1e300, __builtin_inf(),
                         __builtin_nan("")}) {
        EXPECT_EQ(error_of([=] { textio::to_integer(value); }), 6) << value;
    }
}

TEST(NumbersDeclaredLength, TextValueThenToInteger) {
    for (const auto& c : test_support::declared_lengths) {
        EXPECT_EQ(textio::to_integer(textio::text_value(c.text)), c.length) << c.text;
    }
    auto overflowing = [] {
        textio::to_integer(textio::text_value(test_support::overflowing_length));
    };
    EXPECT_EQ(error_of(overflowing), 6);
}

TEST(NumbersArithmetic, SixteenBitResultsThatFit) {
    EXPECT_EQ(textio::add16(32766, 1), 32767);
    EXPECT_EQ(textio::add16(-32767, -1), -32768);
    EXPECT_EQ(textio::sub16(-32767, 1), -32768);
    // The difference fits although 32768, the negated operand, does not, so subtracting by adding
    // a 16-bit negation would go wrong.
    EXPECT_EQ(textio::sub16(-1, -32768), 32767);
}

TEST(NumbersArithmetic, SixteenBitOverflowRaises6) {
    EXPECT_EQ(error_of([] { textio::add16(32767, 1); }), 6);
    EXPECT_EQ(error_of([] { textio::add16(-32768, -1); }), 6);
    EXPECT_EQ(error_of([] { textio::sub16(-32768, 1); }), 6);
    EXPECT_EQ(error_of([] { textio::sub16(0, -32768); }), 6);
}

TEST(NumbersArithmetic, ThirtyTwoBitOverflowRaises6) {
    EXPECT_EQ(textio::add32(2147483646, 1), 2147483647);
    EXPECT_EQ(textio::sub32(-2147483647, 1), INT32_MIN);
    EXPECT_EQ(textio::add32(1000000, -2000000), -1000000);
    EXPECT_EQ(error_of([] { textio::add32(2147483647, 1); }), 6);
    EXPECT_EQ(error_of([] { textio::add32(INT32_MIN, -1); }), 6);
    EXPECT_EQ(error_of([] { textio::sub32(INT32_MIN, 1); }), 6);
    EXPECT_EQ(error_of([] { textio::sub32(0, INT32_MIN); }), 6);
}

}  // namespace
