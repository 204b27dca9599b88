// The line rules over an in-memory source, with blocks small enough that every terminator and
// Ctrl-Z falls on a block boundary somewhere.
#include "textio/line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "support/error_of.h"

namespace textio {
namespace {

using test_support::error_of;

// An in-memory source that continues at at_ on each call, so a line may need several calls before
// its terminator arrives.
class StringSource final : public BlockSource {
  public:
    explicit StringSource(std::string bytes) : bytes_(std::move(bytes)) {}
    std::size_t read_block(unsigned char* into, std::size_t capacity) override {
        // Requires at_ to be at most the string's size, since the unsigned difference would wrap
        // otherwise. At the end it is 0, and nothing is copied.
        std::size_t count = std::min(capacity, bytes_.size() - at_);
        std::memcpy(into, bytes_.data() + at_, count);
        at_ += count;
        return count;
    }
    // Open to the tests, which compare it with the reader's buffered count and set it to
    // reposition the source.
    std::size_t at_ = 0;

  private:
    std::string bytes_;
};

// Collects lines until read_line returns false, then checks that at_end agrees with that result.
std::vector<std::string> all_lines(const std::string& bytes, std::size_t block) {
    StringSource source(bytes);
    LineReader reader(source, block);
    std::vector<std::string> lines;
    std::string line;
    while (reader.read_line(line)) lines.push_back(line);
    EXPECT_TRUE(reader.at_end());
    return lines;
}

TEST(LineReader, LinesAreTheSameForEveryBlockSize) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    // Only CR starts a terminator. In X LF CR LF Y the first LF is text and so are the CR and LF
    // behind it, which leaves one line. A terminator at the very end adds no empty line, and empty
    // input gives none at all.
    const Case cases[] = {
        {"ABC\r\nDEF\r\n", {"ABC", "DEF"}},
        {"ABC\rDEF\r", {"ABC", "DEF"}},
        {"ABC\nDEF\n", {"ABC\nDEF\n"}},
        {"AB\n\rCD\r\n", {"AB\n\rCD"}},
        {"AB\r\r\n", {"AB", ""}},
        {"X\n\r\nY\r\n", {"X\n\r\nY"}},
        {"ABC\r\nXYZ", {"ABC", "XYZ"}},
        {"ABC\r\n\x1a"
         "DEF\r\n",
         {"ABC"}},
        {"AB\x1a"
         "CD",
         {"AB"}},
        {std::string("A\0B\r\n", 5), {"AB"}},
        {"", {}},
        {"\x1a", {}},
    };
    for (const Case& c : cases) {
        for (std::size_t block : {1, 2, 3, 512}) {
            SCOPED_TRACE(testing::PrintToString(c.bytes) + " in blocks of " +
                         std::to_string(block));
            EXPECT_EQ(all_lines(c.bytes, block), c.lines);
        }
    }
}

TEST(LineReader, CtrlZStaysUnreadAndRestartLeavesTheEndState) {
    StringSource source(
        "AB\x1a"
        "CD\r");
    LineReader reader(source, 2);
    std::string line;
    ASSERT_TRUE(reader.read_line(line));
    EXPECT_TRUE(reader.at_end());
    // Reading again at the Ctrl-Z fails again and does not step over it.
    EXPECT_FALSE(reader.read_line(line));
    // The Ctrl-Z and the byte after it were read from the source but not taken.
    EXPECT_EQ(source.at_ - reader.buffered(), 2u);
    // Skips AB and the Ctrl-Z. Without the restart the reader would still be in its end state and
    // hold bytes from the old position.
    source.at_ = 3;
    reader.restart();
    ASSERT_TRUE(reader.read_line(line));
    EXPECT_EQ(line, "CD");
}

TEST(LineReader, LongestLineAndOneMore) {
    std::string longest(LineReader::longest_line, 'x');
    EXPECT_EQ(all_lines(longest + "\r", 512), std::vector<std::string>{longest});
    // The y is the first character over the limit, so the error comes although a CR follows at
    // once.
    StringSource source(longest + "y\r");
    LineReader reader(source);
    std::string line;
    EXPECT_EQ(error_of([&] { reader.read_line(line); }), error::illegal_function_call);
}

}  // namespace
}  // namespace textio
