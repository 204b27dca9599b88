// Key decoding: control bytes, escape sequences read whole, and a lone Esc told apart.
#include "textio/console/keyboard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <string>
#include <thread>

#include "textio/console/keys.h"

namespace {

using textio::ByteSource;
using textio::KeyReader;
namespace key = textio::key;

// Bytes in order; a '\xff' stands for a pause longer than any wait for the next byte, a '\xfe'
// for one of 300 ms, as a slow link makes between two reads.
class ScriptedBytes : public ByteSource {
  public:
    explicit ScriptedBytes(std::string_view script) : bytes_(script.begin(), script.end()) {}
    int next(int timeout_ms) override {
        while (!bytes_.empty() && (bytes_.front() == '\xff' || bytes_.front() == '\xfe')) {
            int pause_ms = bytes_.front() == '\xfe' ? 300 : -1;
            bytes_.pop_front();
            if (timeout_ms >= 0 && (pause_ms < 0 || timeout_ms < pause_ms)) return timed_out;
        }
        if (bytes_.empty()) return ended;
        unsigned char byte = static_cast<unsigned char>(bytes_.front());
        bytes_.pop_front();
        return byte;
    }

  private:
    std::deque<char> bytes_;
};

std::vector<int> decode(std::string_view script) {
    ScriptedBytes bytes(script);
    KeyReader reader;
    std::vector<int> keys;
    for (int k = reader.read(bytes); k != key::end_of_input; k = reader.read(bytes)) {
        keys.push_back(k);
    }
    return keys;
}

TEST(KeyboardDecode, EscapeSequencesOfXtermLikeTerminals) {
    const std::pair<std::string, int> cases[] = {
        {"\x1b[A", key::up},
        {"\x1b[B", key::down},
        {"\x1b[C", key::right},
        {"\x1b[D", key::left},
        {"\x1bOA", key::up},
        {"\x1bOB", key::down},
        {"\x1bOC", key::right},
        {"\x1bOD", key::left},
        {"\x1b[H", key::home},
        {"\x1bOH", key::home},
        {"\x1b[1~", key::home},
        {"\x1b[7~", key::home},
        {"\x1b[F", key::end},
        {"\x1bOF", key::end},
        {"\x1b[4~", key::end},
        {"\x1b[8~", key::end},
        {"\x1b[2~", key::insert},
        {"\x1b[3~", key::del},
        {"\x1b[1;5D", key::word_left},
        {"\x1bO5D", key::word_left},
        {"\x1b[5D", key::word_left},
        {"\x1b[1;5C", key::word_right},
        {"\x1bO5C", key::word_right},
        {"\x1b[5C", key::word_right},
        {"\x1b[1;5F", key::cut_to_end},
        {"\x1b[1;5H", key::clear},
        {"\x1b[1;3D", key::unknown},
        {"\x1b[5~", key::unknown},
        {"\x1b[1;5A", key::unknown},
        {"\x1bOP", key::unknown},
        {"\x1b[[A", key::unknown},  // the Linux console's F1 to F5
        {"\x1b[[E", key::unknown},
    };
    for (const auto& [bytes, expected] : cases) {
        EXPECT_EQ(decode(bytes), std::vector<int>{expected}) << bytes.substr(1);
    }
}

TEST(KeyboardDecode, ASequenceIsReadWholeSoNothingLeaksAsTyping) {
    EXPECT_EQ(decode("a\x1b[1;5Db"), (std::vector<int>{'a', key::word_left, 'b'}));
    EXPECT_EQ(decode("\x1b[200;1;2;3;4;5;6;7;8;9;10;11;12;13;14;15~x"),
              (std::vector<int>{key::unknown, 'x'}));
}

TEST(KeyboardDecode, LoneEscapeAndControlBytes) {
    const std::pair<std::string, std::vector<int>> cases[] = {
        {"\x1b", {key::escape}},
        {"\x1b\xff[A", {key::escape, '[', 'A'}},  // Esc, then later typing
        {"\x1bx", {key::unknown}},                // Alt+x: one key, without an action
        {"\x1bxy", {key::unknown, 'y'}},
        {"\x1b\x1bx", {key::escape, key::unknown}},
        {"\x1b\xffx", {key::escape, 'x'}},  // Esc, then x typed later
        {"\x1b\x1b[D", {key::escape, key::left}},
        {"\x1b[\xff", {key::unknown}},  // a sequence cut short
        {"\x1b[\xfe" "D", {key::left}},    // split over two reads by a slow link
        {"\x1bO\xfe" "A", {key::up}},
        {"\x1b[1;\xfe" "5C", {key::word_right}},
        {"\x1b\xfe[D", {key::escape, '[', 'D'}},  // Esc alone before a late "[D"
        {"\x1b[[Bxy", {key::unknown, 'x', 'y'}},  // F2 of the Linux console types nothing
        {"\x7f", {key::backspace}},     // what terminals send for Backspace
        {"\x08\x03\x0d\x0a\x14",
         {key::backspace, key::break_key, key::enter, key::line_feed, key::labels}},
        {"\xe9", {0xe9}},
    };
    for (const auto& [bytes, expected] : cases) EXPECT_EQ(decode(bytes), expected);
}

TEST(KeyboardDecode, EveryControlCodeOfTheKeyTableStandsForItself) {
    for (int code = 0; code < 32; ++code) {
        if (code == key::escape) continue;
        std::string byte(1, static_cast<char>(code));
        EXPECT_EQ(decode(byte), std::vector<int>{code}) << code;
    }
}

TEST(KeyboardFdSource, LoneEscapeIsToldApartByTheWait) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    textio::FdByteSource source(fds[0]);
    KeyReader reader;
    ASSERT_EQ(write(fds[1], "\x1b", 1), 1);
    auto start = std::chrono::steady_clock::now();
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_EQ(write(fds[1], "[D", 2), 2);
    });
    EXPECT_EQ(reader.read(source), key::escape);
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(90));
    EXPECT_LT(waited, std::chrono::milliseconds(290));
    late.join();
    EXPECT_EQ(reader.read(source), '[');
    EXPECT_EQ(reader.read(source), 'D');
    ASSERT_EQ(write(fds[1], "\x1b[1;5C", 6), 6);
    EXPECT_EQ(reader.read(source), key::word_right);
    // The rest of a sequence may come well after its ESC [.
    ASSERT_EQ(write(fds[1], "\x1b[", 2), 2);
    std::thread rest([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_EQ(write(fds[1], "D", 1), 1);
    });
    EXPECT_EQ(reader.read(source), key::left);
    rest.join();
    close(fds[1]);
    EXPECT_EQ(reader.read(source), key::end_of_input);
    close(fds[0]);
}

}  // namespace
