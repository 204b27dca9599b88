// Byte-level behaviour of the channels: lines, positions, the end state, writing.
#include "textio/files/channels.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "support/line_model.h"
#include "textio/files/channel_files.h"
#include "textio/files/channel_fixture.h"

namespace textio {
namespace {

using testing::error_of;
using LineAt = std::pair<std::string, std::int32_t>;

class ChannelsRead : public testing::ChannelFixture {
  protected:
    // Reads every line with the position after it, then checks the end.
    std::vector<LineAt> read_all(int channel) {
        std::vector<LineAt> lines;
        while (!at_end(channel)) {
            std::string text = line(channel);
            lines.emplace_back(text, position(channel));
        }
        return lines;
    }
};

struct LinesCase {
    std::string content;
    std::vector<LineAt> lines;
};

TEST_F(ChannelsRead, LineEndsNulAndCtrlZ) {
    const std::vector<LinesCase> cases = {
        {"ABC\r\nDEF\r\n", {{"ABC", 6}, {"DEF", 11}}},
        {"ABC\rDEF\r", {{"ABC", 5}, {"DEF", 9}}},
        {"ABC\nDEF\n", {{"ABC\nDEF\n", 9}}},
        {"AB\n\rCD\r\n", {{"AB\n\rCD", 9}}},
        {"AB\r\r\n", {{"AB", 4}, {"", 6}}},
        {"X\n\r\nY\r\n", {{"X\n\r\nY", 8}}},
        {"ABC\r\nXYZ", {{"ABC", 6}, {"XYZ", 9}}},
        {"AB\x1a"
         "CD",
         {{"AB", 3}}},
        {std::string("A\0B\r\n", 5), {{"AB", 6}}},
        {std::string("A\n\0\r", 4), {{"A\n", 5}}},
        {"", {}},
        {"\x1a"
         "ABC\r\n",
         {}},
        {std::string(300, 'L'), {{std::string(300, 'L'), 301}}},
    };
    for (const LinesCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.content));
        open_text(c.content);
        for (const LineAt& expected : c.lines) {
            EXPECT_EQ(line(1), expected.first);
            EXPECT_EQ(position(1), expected.second);
        }
        EXPECT_TRUE(at_end(1));
        EXPECT_EQ(error_of([] { read_line(1); }), 62);
        EXPECT_EQ(error_of([] { read_bytes(1, 1); }), 62);
        EXPECT_TRUE(at_end(1));
        close_channel(1);
    }
}

TEST_F(ChannelsRead, CtrlZStaysUnreadUntilRepositioned) {
    open_text(
        "ABC\r\n\x1a"
        "DEF\r\n");
    EXPECT_EQ(line(1), "ABC");
    EXPECT_TRUE(at_end(1));
    EXPECT_EQ(position(1), 6);
    EXPECT_EQ(error_of([] { read_line(1); }), 62);
    EXPECT_EQ(position(1), 6);
    set_position(1, 7);
    EXPECT_FALSE(at_end(1));
    EXPECT_EQ(line(1), "DEF");
    EXPECT_EQ(position(1), 12);
}

TEST_F(ChannelsRead, ReadBytesDeliversEveryByteAndConsumesWhatItTook) {
    open_text(std::string("A\0B\r\nC", 6));
    EXPECT_EQ(line(1), "AB");
    EXPECT_EQ(position(1), 6);
    set_position(1, 1);
    EXPECT_EQ(read_bytes(1, 2).view(), std::string_view("A\0", 2));
    EXPECT_EQ(read_bytes(1, 0).view(), "");
    EXPECT_EQ(position(1), 3);
    EXPECT_EQ(read_bytes(1, 2).view(), "B\r");
    EXPECT_EQ(error_of([] { read_bytes(1, 3); }), 62);
    EXPECT_EQ(position(1), 7);
    EXPECT_EQ(error_of([] { read_bytes(1, -1); }), 5);
}

TEST_F(ChannelsRead, AtEndLooksAheadWithoutMoving) {
    open_text("AB");
    EXPECT_FALSE(at_end(1));
    EXPECT_EQ(position(1), 1);
    EXPECT_EQ(read_bytes(1, 1).view(), "A");
    EXPECT_FALSE(at_end(1));
    EXPECT_EQ(position(1), 2);
    EXPECT_EQ(read_bytes(1, 1).view(), "B");
    EXPECT_TRUE(at_end(1));
    EXPECT_EQ(position(1), 3);
}

TEST_F(ChannelsRead, TerminatorDetectionAfterTheFirstLine) {
    // The converter steps back one byte after the first line to see how it ended.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ABC\r\nDEF\r\n", "\n"}, {"ABC\rDEF\r", "\r"}, {"ABC\r", "\r"}, {"ABC", "C"},
        {"ABC\x1a\r\n", "C"},     {"ABC\nDEF\n", "\n"},
    };
    for (const auto& [content, last] : cases) {
        SCOPED_TRACE(::testing::PrintToString(content));
        open_text(content);
        read_line(1);
        set_position(1, position(1) - 1);
        EXPECT_EQ(read_bytes(1, 1).view(), last);
        close_channel(1);
    }
}

TEST_F(ChannelsRead, LinesUpTo32766Characters) {
    open_text(std::string(32766, 'x') + "\r\n" + std::string(32767, 'y') + "\r\n");
    EXPECT_EQ(read_line(1).length(), 32766);
    EXPECT_EQ(error_of([] { read_line(1); }), 5);
    // A NUL is not part of the line, so it does not count.
    close_channel(1);
    open_text(std::string(32766, 'x') + std::string(1, '\0') + "\r");
    EXPECT_EQ(read_line(1).length(), 32766);
}

TEST_F(ChannelsRead, SetPositionBelowOneAndBeyondTheEnd) {
    open_text("ABC\r\n");
    EXPECT_EQ(error_of([] { set_position(1, 0); }), 63);
    set_position(1, 100);
    EXPECT_TRUE(at_end(1));
    EXPECT_EQ(position(1), 100);
    set_position(1, 2);
    EXPECT_EQ(line(1), "BC");
}

// The line rules applied to the whole content at once, with no blocks in between.
std::vector<LineAt> lines_in_one_piece(const std::string& content) {
    std::vector<LineAt> lines;
    for (const auto& line : test_support::lines_of(content)) {
        lines.emplace_back(line.text, static_cast<std::int32_t>(line.end + 1));
    }
    return lines;
}

TEST_F(ChannelsRead, BlockBoundariesChangeNothing) {
    // Shifting the start moves the 512-byte boundary across a CR LF pair, a CR followed by
    // text, a Ctrl-Z and through long lines, one byte at a time.
    for (std::size_t shift = 500; shift < 530; ++shift) {
        std::string content = std::string(shift, 'A') + "\r\n" + std::string(600, 'B') + "\rC" +
                              std::string("\n\r\n\0D\r", 6) + "\x1a" + "ZZ";
        SCOPED_TRACE(shift);
        open_text(content);
        EXPECT_EQ(read_all(1), lines_in_one_piece(content));
        EXPECT_EQ(position(1), static_cast<std::int32_t>(content.find('\x1a') + 1));
        close_channel(1);
    }
}

TEST_F(ChannelsRead, BoundaryCases) {
    // CR is byte 512, its LF byte 513.
    open_text(std::string(511, 'A') + "\r\nDEF\r\n");
    EXPECT_EQ(line(1), std::string(511, 'A'));
    EXPECT_EQ(position(1), 514);
    EXPECT_EQ(line(1), "DEF");
    close_channel(1);
    // Ctrl-Z as the first byte of the second block.
    open_text(std::string(510, 'A') + "\r\n\x1a" + "XYZ");
    EXPECT_EQ(line(1), std::string(510, 'A'));
    EXPECT_TRUE(at_end(1));
    EXPECT_EQ(position(1), 513);
    close_channel(1);
    // Ctrl-Z as the last byte of the first block.
    open_text(std::string(509, 'A') + "\r\n\x1a" + "XYZ");
    EXPECT_EQ(line(1), std::string(509, 'A'));
    EXPECT_TRUE(at_end(1));
    EXPECT_EQ(position(1), 512);
}

// The line as a text, the line in place and the line only passed over: the same lines, the same
// positions after them and the same error at the end, wherever the blocks cut the bytes.
TEST_F(ChannelsRead, InPlaceAndSkippedLinesAgreeWithReadLine) {
    enum class Way { text, in_place, skip, handle, handle_skip };
    // Each line (empty when skipped) with the position after it, then the error that ended it.
    auto read_until_error = [](Way way) {
        std::vector<LineAt> got;
        for (;;) {
            std::string text;
            int error = error_of([&] {
                if (way == Way::text) text = line(1);
                if (way == Way::in_place) text = std::string(next_line(1));
                if (way == Way::skip) skip_line(1);
                // Made anew for each line, as each pass makes its own.
                if (way == Way::handle) text = std::string(InputLines(1).next_line());
                if (way == Way::handle_skip) InputLines(1).skip_line();
            });
            if (error != 0) {
                got.emplace_back("error", error);
                return got;
            }
            got.emplace_back(text, position(1));
        }
    };
    std::vector<std::string> contents = {
        "ABC\r\nDEF\r\n",
        "ABC\nDEF\n",
        "AB\n\rCD\r\n",
        "AB\r\r\n",
        "X\n\r\nY\r\n",
        "ABC\r\nXYZ",
        "AB\r\x1a"
        "CD",
        std::string("A\0B\r\n", 5),
        std::string("A\n\0\r", 4),
        "\tT\x01\r\n",
        "",
        std::string(32766, 'x') + "\r\n" + std::string(32767, 'y') + "\r\n",
        std::string(32766, 'x') + std::string(1, '\0') + "\rZ\r"};
    for (std::size_t shift = 500; shift < 530; ++shift) {
        contents.push_back(std::string(shift, 'A') + "\r\n" + std::string(600, 'B') + "\rC" +
                           std::string("\n\r\n\0D\r", 6) + "\x1a" + "ZZ");
    }
    for (const std::string& content : contents) {
        SCOPED_TRACE(::testing::PrintToString(content.substr(0, 40)) + " of " +
                     std::to_string(content.size()));
        std::vector<std::vector<LineAt>> ways;
        for (Way way : {Way::text, Way::in_place, Way::skip, Way::handle, Way::handle_skip}) {
            open_text(content);
            ways.push_back(read_until_error(way));
            close_channel(1);
        }
        EXPECT_EQ(ways[1], ways[0]);
        EXPECT_EQ(ways[3], ways[0]);
        for (std::size_t i = 0; i + 1 < ways[0].size(); ++i) ways[0][i].first.clear();
        EXPECT_EQ(ways[2], ways[0]);
        EXPECT_EQ(ways[4], ways[0]);
    }
}

// One handle kept over a whole file reads what the number forms read, a line that crosses a
// block included; at_end tells the same.
TEST_F(ChannelsRead, ALineHandleKeptOverTheFileReadsWhatReadLineReads) {
    std::string content;
    for (int i = 0; i < 400; ++i) {
        content += std::string(static_cast<std::size_t>(i * 7 % 131), 'a' + i % 26);
        content += i % 3 == 0 ? "\r" : "\r\n";
    }
    open_text(content);
    std::vector<LineAt> expected = read_all(1);
    close_channel(1);
    open_text(content);
    InputLines lines(1);
    std::vector<LineAt> got;
    while (!lines.at_end()) {
        std::string text(lines.next_line());
        got.emplace_back(text, position(1));
    }
    EXPECT_EQ(got, expected);
    EXPECT_EQ(error_of([&] { lines.next_line(); }), 62);
}

TEST_F(ChannelsRead, WrongModesAndClosedChannels) {
    open_output("O.TXT", 2);
    EXPECT_EQ(error_of([] { read_line(2); }), 62);
    EXPECT_EQ(error_of([] { read_bytes(2, 1); }), 62);
    EXPECT_EQ(error_of([] { at_end(2); }), 54);
    open_text("X");
    EXPECT_EQ(error_of([] { write_text(1, "A"); }), 54);
    // The handles raise what the number forms raise.
    EXPECT_EQ(error_of([] { InputLines(2).next_line(); }), 62);
    EXPECT_EQ(error_of([] { InputLines(2).skip_line(); }), 62);
    EXPECT_EQ(error_of([] { InputLines(2).at_end(); }), 54);
    EXPECT_EQ(error_of([] { OutputLines(1, Text("\r")).write_line("A"); }), 54);
    for (int channel : {0, 3, 256, -1}) {
        SCOPED_TRACE(channel);
        EXPECT_EQ(error_of([&] { InputLines(channel).next_line(); }), 52);
        EXPECT_EQ(error_of([&] { OutputLines(channel, Text("\r\n")).write_line("A"); }), 52);
        EXPECT_EQ(error_of([&] { read_line(channel); }), 52);
        EXPECT_EQ(error_of([&] { read_bytes(channel, 1); }), 52);
        EXPECT_EQ(error_of([&] { at_end(channel); }), 52);
        EXPECT_EQ(error_of([&] { position(channel); }), 52);
        EXPECT_EQ(error_of([&] { set_position(channel, 1); }), 52);
        EXPECT_EQ(error_of([&] { write_text(channel, "A"); }), 52);
        EXPECT_EQ(error_of([&] { close_channel(channel); }), 0);
    }
}

// A file cut by another program after it was opened ends before the length it had: the bytes
// that are missing must not pass for the end of the file, neither inside a line nor between two.
TEST_F(ChannelsRead, EndBeforeTheLengthAtOpenIsInputPastEnd) {
    std::string content;
    for (int i = 0; i < 60; ++i) content += "line number " + std::to_string(i + 10) + "\r\n";
    ASSERT_EQ(content.size(), 960u);
    // Lines are 16 bytes long: 600 falls inside one, 608 between two; both are past the
    // first block, which is already in the buffer when the file is cut.
    struct Cut {
        off_t at;
        std::size_t whole_lines;  // after the first
    };
    for (Cut cut : {Cut{600, 36}, Cut{608, 37}}) {
        SCOPED_TRACE(cut.at);
        open_text(content);
        EXPECT_EQ(line(1), "line number 10");
        ASSERT_EQ(::truncate(dir.file("T.TXT").c_str(), cut.at), 0);
        std::vector<std::string> lines;
        EXPECT_EQ(error_of([&] {
                      while (!at_end(1)) lines.push_back(line(1));
                  }),
                  62);
        ASSERT_EQ(lines.size(), cut.whole_lines);
        EXPECT_EQ(lines.back(), "line number " + std::to_string(10 + cut.whole_lines));
        close_channel(1);
    }
}

class ChannelsWrite : public testing::ChannelFixture {};

TEST_F(ChannelsWrite, WritesExactlyTheGivenBytes) {
    open_output("OUT.TXT", 1);
    EXPECT_EQ(position(1), 1);
    write_text(1, "ABC");
    write_text(1, "DEF\r\n");
    write_text(1, "");
    EXPECT_EQ(position(1), 9);
    close_channel(1);
    EXPECT_EQ(dir.read("OUT.TXT"), "ABCDEF\r\n");

    const std::string specials("\0\x1a\r\n\xff", 5);
    open_output("OUT.TXT", 1);
    write_text(1, Text(specials));
    close_channel(1);
    EXPECT_EQ(dir.read("OUT.TXT"), specials);
}

TEST_F(ChannelsWrite, WriteLineIsTheJoinedTextOrFiveWithNothingWritten) {
    open_output("OUT.TXT", 1);
    write_line(1, "ABC", "\r\n");
    write_line(1, "", "\r");
    write_line(1, std::string(600, 'L'), "\r\n");
    write_line(1, std::string(32765, 'M'), "\r\n");
    EXPECT_EQ(error_of([] { write_line(1, std::string(32766, 'N'), "\r\n"); }), 5);
    EXPECT_EQ(position(1), 5 + 1 + 602 + 32767 + 1);
    close_channel(1);
    EXPECT_EQ(dir.read("OUT.TXT"),
              "ABC\r\n\r" + std::string(600, 'L') + "\r\n" + std::string(32765, 'M') + "\r\n");
    open_text("X");
    EXPECT_EQ(error_of([] { write_line(1, "A", "\r"); }), 54);
    EXPECT_EQ(error_of([] { write_line(3, "A", "\r"); }), 52);
}

TEST_F(ChannelsWrite, OpenForOutputCutsTheOldContentOnlyAtTheFirstWriteOut) {
    dir.write("OLD.TXT", std::string(1000, 'o'));
    open_output("OLD.TXT", 1);
    close_channel(1);
    EXPECT_EQ(dir.read("OLD.TXT"), "");

    dir.write("OLD.TXT", std::string(1000, 'o'));
    open_output("OLD.TXT", 1);
    write_text(1, Text(std::string(512, 'n')));
    // A full buffer waits for the next byte: the old content is still there.
    EXPECT_EQ(dir.read("OLD.TXT"), std::string(1000, 'o'));
    write_text(1, "m");
    EXPECT_EQ(dir.read("OLD.TXT"), std::string(512, 'n'));
    close_channel(1);
    EXPECT_EQ(dir.read("OLD.TXT"), std::string(512, 'n') + "m");
}

TEST_F(ChannelsWrite, PositionsAcrossBlocksAndRewriting) {
    open_output("OUT.TXT", 1);
    std::string expected;
    for (std::size_t piece : {7u, 500u, 793u, 1u}) {
        std::string bytes(piece, static_cast<char>('a' + expected.size() % 26));
        write_text(1, Text(bytes));
        expected += bytes;
        EXPECT_EQ(position(1), static_cast<std::int32_t>(expected.size() + 1));
    }
    set_position(1, 3);
    EXPECT_EQ(position(1), 3);
    write_text(1, "X");
    EXPECT_EQ(position(1), 4);
    expected[2] = 'X';
    set_position(1, static_cast<std::int32_t>(expected.size() + 3));
    write_text(1, "E");
    expected += std::string(2, '\0') + "E";
    close_channel(1);
    EXPECT_EQ(dir.read("OUT.TXT"), expected);
    EXPECT_EQ(error_of([] { set_position(1, 0); }), 52);
}

TEST_F(ChannelsWrite, SetPositionOnOutputBelowOneWritesOutFirst) {
    open_output("OUT.TXT", 1);
    write_text(1, "ABC");
    EXPECT_EQ(error_of([] { set_position(1, 0); }), 63);
    EXPECT_EQ(dir.read("OUT.TXT"), "ABC");
}

// Counters behind the system calls, to see how many a transfer makes.
int reads = 0;
int writes = 0;
int cuts = 0;
ssize_t counted_read(int fd, void* buffer, std::size_t count) {
    ++reads;
    return ::read(fd, buffer, count);
}
ssize_t counted_write(int fd, const void* buffer, std::size_t count) {
    ++writes;
    return ::write(fd, buffer, count);
}
int counted_ftruncate(int fd, off_t length) {
    ++cuts;
    return ::ftruncate(fd, length);
}

// Lines of every length up past a block, with each terminator, written by the handles: the
// bytes write_line writes, in the same blocks. The read lines come from a reader, as the
// fixed-size copy of write_read_line needs.
TEST_F(ChannelsWrite, LineHandlesWriteWhatWriteLineWrites) {
    std::string source;
    for (int length = 0; length <= 700; length += length < 80 ? 1 : 37) {
        source += std::string(static_cast<std::size_t>(length), 'a' + length % 26) + "\r\n";
    }
    dir.write("SOURCE.TXT", source);
    for (const char* terminator : {"\r", "\r\n", "<end>"}) {
        SCOPED_TRACE(terminator);
        const Text end(terminator);
        open_input("SOURCE.TXT", 1);
        open_output("PLAIN.TXT", 2);
        open_output("HANDLE.TXT", 3);
        open_output("READ.TXT", 4);
        InputLines lines(1);
        OutputLines handle(3, end);
        OutputLines read(4, end);
        while (!lines.at_end()) {
            std::string_view line = lines.next_line();
            write_line(2, line, end);
            handle.write_line(line);
            read.write_read_line(line);
            EXPECT_EQ(position(3), position(2));
            EXPECT_EQ(position(4), position(2));
        }
        close_all();
        EXPECT_EQ(dir.read("HANDLE.TXT"), dir.read("PLAIN.TXT"));
        EXPECT_EQ(dir.read("READ.TXT"), dir.read("PLAIN.TXT"));
    }
}

TEST_F(ChannelsWrite, OneSystemCallPerBlock) {
    reads = writes = cuts = 0;
    host::system_calls().read = counted_read;
    host::system_calls().write = counted_write;
    host::system_calls().ftruncate = counted_ftruncate;
    // Old content: cut once, at the first write-out.
    dir.write("BIG.TXT", "old");
    open_output("BIG.TXT", 1);
    std::string content;
    for (int i = 0; i < 100; ++i) {
        std::string text = "line " + std::to_string(i) +
                           std::string(static_cast<std::size_t>(i % 37), '.') + "\r\n";
        write_text(1, Text(text));
        position(1);
        content += text;
    }
    close_channel(1);
    std::size_t blocks = (content.size() + 511) / 512;
    EXPECT_EQ(writes, static_cast<int>(blocks));
    EXPECT_EQ(cuts, 1);

    open_input("BIG.TXT", 1);
    int lines = 0;
    while (!at_end(1)) {
        read_line(1);
        position(1);
        ++lines;
    }
    EXPECT_EQ(lines, 100);
    // Every block once, and the read that finds the end.
    EXPECT_EQ(reads, static_cast<int>(blocks + 1));
}

// A new or empty file has nothing to cut; on ext4 a cut would make its close write it out.
TEST_F(ChannelsWrite, AnEmptyFileIsNotCut) {
    cuts = 0;
    host::system_calls().ftruncate = counted_ftruncate;
    dir.write("EMPTY.TXT", "");
    for (const char* name : {"NEW.TXT", "EMPTY.TXT"}) {
        open_output(name, 1);
        write_text(1, "abc");
        close_channel(1);
        EXPECT_EQ(dir.read(name), "abc");
    }
    EXPECT_EQ(cuts, 0);
}

}  // namespace
}  // namespace textio
