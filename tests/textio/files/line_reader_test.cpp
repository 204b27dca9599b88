// The line rules over an in-memory source, with blocks small enough that every terminator and
// Ctrl-Z falls on a block boundary somewhere.
#include "textio/files/line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "support/error_of.h"

namespace textio {
namespace {

using test_support::error_of;

// Hands out the string from at_ onwards, at most capacity bytes a call. A count of 0 means the
// bytes have run out.
class StringSource final : public BlockSource {
  public:
    explicit StringSource(std::string bytes) : bytes_(std::move(bytes)) {}
    std::size_t read_block(unsigned char* into, std::size_t capacity) override {
        // at_ must not pass the end of bytes_: the subtraction is unsigned and would wrap to a
        // huge count, and the copy would read outside the string.
        std::size_t count = std::min(capacity, bytes_.size() - at_);
        std::memcpy(into, bytes_.data() + at_, count);
        at_ += count;
        return count;
    }
    // Public so that a test can see how far the reader has read ahead and can move the position as
    // a seek would.
    std::size_t at_ = 0;

  private:
    std::string bytes_;
};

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
    // CR ends a line and takes one following LF with it, so AB CR CR LF is AB and an empty line.
    // An LF that comes first is text and makes the CR after it text as well. NUL is dropped,
    // Ctrl-Z ends the input, and a last line needs no terminator.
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
        // Blocks of 1 part every CR from its LF; 512 holds any of these inputs whole.
        for (std::size_t block : {1, 2, 3, 512}) {
            SCOPED_TRACE(testing::PrintToString(c.bytes) + " in blocks of " +
                         std::to_string(block));
            EXPECT_EQ(all_lines(c.bytes, block), c.lines);
        }
    }
}

// The line kept as text, in place, or only passed over: the same lines and the same ends.
TEST(LineReader, InPlaceAndSkippedLinesEndAsReadLinesDo) {
    enum class Way { kept, in_place, skipped };
    using LineAndEnd = std::pair<std::string, LineEnd>;
    // Reads the input to its end in one of the three ways and returns each line with the way it
    // ended, so that the results can be compared directly.
    auto read_all = [](const std::string& bytes, std::size_t block, Way way) {
        StringSource source(bytes);
        LineReader reader(source, block);
        std::vector<LineAndEnd> lines;
        std::string kept;
        std::string_view in_place;
        for (;;) {
            bool more = way == Way::kept       ? reader.read_line(kept)
                        : way == Way::in_place ? reader.next_line(in_place)
                                               : reader.skip_line();
            if (!more) return lines;
            // The view does not own its characters, so they are copied before the next call to the
            // reader.
            std::string text = way == Way::kept ? kept : std::string(in_place);
            lines.emplace_back(way == Way::skipped ? "" : text, reader.last_end());
        }
    };
    // The line of 700 is longer than the largest block, so it crosses a boundary at every block
    // size. The NUL case has a line whose text is not one unbroken run of the source.
    const std::string cases[] = {"ABC\r\nDEF\r\n",
                                 "ABC\rDEF\r",
                                 "ABC\nDEF\n",
                                 "AB\n\rCD\r\n",
                                 "AB\r\r\n",
                                 "ABC\r\nXYZ",
                                 "AB\r\x1a",
                                 std::string("A\0B\r\nC\r", 7),
                                 std::string(700, 'L') + "\r\n" + std::string(20, 'S') + "\r"};
    for (const std::string& bytes : cases) {
        for (std::size_t block : {1, 2, 3, 512}) {
            SCOPED_TRACE(testing::PrintToString(bytes.substr(0, 30)) + " in blocks of " +
                         std::to_string(block));
            std::vector<LineAndEnd> kept = read_all(bytes, block, Way::kept);
            EXPECT_EQ(read_all(bytes, block, Way::in_place), kept);
            // Skipped lines are recorded with empty text, so clearing the kept text leaves the
            // number of lines and their ends to compare.
            for (LineAndEnd& line : kept) line.first.clear();
            EXPECT_EQ(read_all(bytes, block, Way::skipped), kept);
        }
    }
}

TEST(LineReader, CtrlZStaysUnreadAndRestartLeavesTheEndState) {
    StringSource source(
        "AB\x1a"
        "CD\r");
    LineReader reader(source, 2);
    std::string line;
    // Blocks of two put AB in the first and Ctrl-Z and C in the second: at_ is then 4 with 2 bytes
    // buffered.
    ASSERT_TRUE(reader.read_line(line));
    EXPECT_TRUE(reader.at_end());
    EXPECT_FALSE(reader.read_line(line));
    // The Ctrl-Z and the byte after it were read from the source but not taken.
    EXPECT_EQ(source.at_ - reader.buffered(), 2u);
    // Index 3 is the C just after the Ctrl-Z. The source is moved first; restart then makes the
    // reader go on from there instead of from its buffered bytes.
    source.at_ = 3;
    reader.restart();
    ASSERT_TRUE(reader.read_line(line));
    EXPECT_EQ(line, "CD");
}

// The limit counts the text without its terminator: exactly longest_line characters pass, and one
// more raises error 5.
TEST(LineReader, LongestLineAndOneMore) {
    std::string longest(LineReader::longest_line, 'x');
    EXPECT_EQ(all_lines(longest + "\r", 512), std::vector<std::string>{longest});
    StringSource source(longest + "y\r");
    LineReader reader(source);
    std::string line;
    EXPECT_EQ(error_of([&] { reader.read_line(line); }), 5);
}

}  // namespace
}  // namespace textio
