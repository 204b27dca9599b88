// decode and encode as exact inverses through the console's code page table, and encode's
// refusals with where and what.
#include "vsf/code_page.h"

#include <gtest/gtest.h>

#include <random>

#include "support/screen_generator.h"

namespace {

std::string every_byte() {
    std::string bytes;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // never end.
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
}

TEST(VsfCodePage, EncodeUndoesDecode) {
    // The third input mixes lone CR, lone LF and CR LF pairs, where a decoder could most easily
    // lose which bytes ended a line.
    std::vector<std::string> inputs = {every_byte() + "\r\n", "!A,1\r\n-\r\n" + every_byte(),
                                       "\r\r\n\n\r\n\x1a", ""};
    for (unsigned seed = 1; seed <= 60; ++seed) {
        inputs.push_back(test_support::Generator(seed).make().source);
    }
    // A fixed seed makes a failing input come back on the next run.
    std::mt19937 random(23);
    for (int i = 0; i < 300; ++i) {
        std::string bytes(std::uniform_int_distribution<std::size_t>(0, 200)(random), '\0');
        for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
        inputs.push_back(bytes);
    }
    for (const std::string& bytes : inputs) {
        std::string text = vsf::decode_text(bytes);
        vsf::Encoded back = vsf::encode_text(text);
        ASSERT_FALSE(back.refusal) << back.refusal->message;
        ASSERT_EQ(back.bytes, bytes) << testing::PrintToString(bytes.substr(0, 60));
    }
}

TEST(VsfCodePage, DecodeUndoesEncodeAndBytesShowAsTheConsoleShowsThem) {
    std::string table;
    // In this table ◙ comes before ♪, so the pair ♪◙, which encoding refuses, does not arise.
    for (unsigned char b : every_byte()) table += vsf::decoded_glyph(b);
    for (const std::string& text :
         {table, table + "\r\n" + table + "\r\n", std::string("♥ ►\r\n")}) {
        vsf::Encoded bytes = vsf::encode_text(text);
        ASSERT_FALSE(bytes.refusal);
        EXPECT_EQ(vsf::decode_text(bytes.bytes), text);
    }
    // The length is given because the bytes include a zero. The pair CR LF stays a line end, while
    // the LF and CR that follow stand alone and turn into ◙ and ♪.
    EXPECT_EQ(vsf::decode_text(std::string("\xC9\xCD\xBB\x10\x00 \r\n\n\r", 10)), "╔═╗►␀ \r\n◙♪");
    // LF line ends in, CR LF out.
    EXPECT_EQ(vsf::encode_text("╔═╗\n║ ║\r\n").bytes, "\xC9\xCD\xBB\r\n\xBA \xBA\r\n");
}

TEST(VsfCodePage, EncodeRefusesWhatCodePage437LacksWithItsPlace) {
    struct Case {
        std::string text;
        std::int64_t line, column;
        std::string message;
    };
    // Columns count characters, not bytes: ╔ takes three bytes, yet the broken sequence after it
    // is at column 2. A malformed sequence is reported by its first byte, whether cut short,
    // overlong or a surrogate. ♪ and ◙ are refused as a pair because their bytes 13 and 10 would
    // decode to a line end, and the round trip would break.
    const std::vector<Case> cases = {
        {"!A,1\r\n-\r\nPrice: 12 €\r\n", 3, 11, "U+20AC € at 3:11 has no code page 437 byte"},
        {"ab\tc\n", 1, 3, "U+0009 at 1:3 is a control character: write ○ for byte 9"},
        {"a\rb\n", 1, 2, "U+000D at 1:2 is a control character: write ♪ for byte 13"},
        {std::string("x\0y", 3), 1, 2, "U+0000 at 1:2 is a control character: write ␀ for byte 0"},
        {"ok\n\xC9\xCD\n", 2, 1, "byte 0xC9 at 2:1 is not UTF-8"},
        {"╔\xE2\x95", 1, 2, "byte 0xE2 at 1:2 is not UTF-8"},
        {"\xC0\xAF", 1, 1, "byte 0xC0 at 1:1 is not UTF-8"},
        {"\xED\xA0\x80", 1, 1, "byte 0xED at 1:1 is not UTF-8"},
        {"😀", 1, 1, "U+1F600 😀 at 1:1 has no code page 437 byte"},
        {"x\nab♪◙c\n", 2, 3, "♪◙ at 2:3 are the bytes CR LF, which end a line: end it there"},
    };
    for (const Case& c : cases) {
        vsf::Encoded got = vsf::encode_text(c.text);
        // Must be fatal, since the lines below read through the refusal.
        ASSERT_TRUE(got.refusal) << c.message;
        EXPECT_EQ(got.refusal->line, c.line);
        EXPECT_EQ(got.refusal->column, c.column);
        EXPECT_EQ(got.refusal->message, c.message);
    }
}

}  // namespace
