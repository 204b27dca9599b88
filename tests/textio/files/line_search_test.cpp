// Both forms of the line search against a byte-by-byte reading, on every start and end within
// buffers where specials and other control bytes fall at every position of a word or group.
#include "textio/files/line_search.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace textio::line_search {
namespace {

const unsigned char* first_special(const unsigned char* from, const unsigned char* end) {
    while (from != end && !is_special(*from)) ++from;
    return from;
}

// Mostly text, with CR, LF, NUL, Ctrl-Z, other control bytes (tab, 31) and bytes from 128 up,
// which a signed comparison would take for control bytes.
std::vector<unsigned char> sample_bytes(unsigned seed, std::size_t size) {
    constexpr unsigned char kinds[] = {cr, lf, nul, ctrl_z, 9, 31, 127, 128, 200, 255};
    std::mt19937 random(seed);
    std::vector<unsigned char> bytes(size + slack, 'x');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = random() % 6 == 0 ? kinds[random() % std::size(kinds)]
                                     : static_cast<unsigned char>('a' + random() % 26);
    }
    // What lies past the bytes searched must never be found.
    for (std::size_t i = size; i < bytes.size(); ++i) bytes[i] = cr;
    return bytes;
}

TEST(LineSearch, BothFormsFindTheFirstSpecialFromEveryStartToEveryEnd) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::vector<unsigned char> bytes = sample_bytes(seed, 70);
        const unsigned char* base = bytes.data();
        for (std::size_t from = 0; from <= 70; ++from) {
            for (std::size_t end = from; end <= 70; ++end) {
                const unsigned char* expected = first_special(base + from, base + end);
                EXPECT_EQ(find_special_by_words(base + from, base + end), expected)
                    << "seed " << seed << " from " << from << " end " << end;
#if defined(__SSE2__)
                EXPECT_EQ(find_special_by_groups(base + from, base + end), expected)
                    << "seed " << seed << " from " << from << " end " << end;
#endif
            }
        }
    }
}

#if defined(__SSE2__)
// The reader marks its buffer's bytes up to its fill and searches the marks; a stale mark past
// the fill (the bytes there are CRs) must never be found either. Lines of up to three steps.
TEST(LineSearch, TheMarkedFormFindsTheFirstSpecialFromEveryStartToEveryEnd) {
    constexpr std::size_t size = 200;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::vector<unsigned char> bytes = sample_bytes(seed, size);
        const unsigned char* base = bytes.data();
        std::vector<unsigned char> marks(bytes.size() / 8 + 16, 0xff);
        for (std::size_t end = 0; end <= size; ++end) {
            mark_controls(base, end, marks.data());
            for (std::size_t from = 0; from <= end; ++from) {
                std::size_t expected =
                    static_cast<std::size_t>(first_special(base + from, base + end) - base);
                ASSERT_EQ(find_special_marked(base, marks.data(), from, end), expected)
                    << "seed " << seed << " from " << from << " end " << end;
            }
        }
    }
}
#endif

TEST(LineSearch, TextWithoutSpecialsRunsToTheEnd) {
    std::vector<unsigned char> bytes(64 + slack, 'a');
    bytes[5] = 9;     // a tab is text
    bytes[40] = 200;  // so is a byte from 128 up
    EXPECT_EQ(find_special(bytes.data(), bytes.data() + 64), bytes.data() + 64);
    EXPECT_EQ(find_special_by_words(bytes.data(), bytes.data() + 64), bytes.data() + 64);
}

}  // namespace
}  // namespace textio::line_search
