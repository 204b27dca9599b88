// The stream form of a redirected output: bytes unchanged, CR LF line ends, its own column.
#include "textio/console/stream_form.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using textio::StreamForm;

// Feeds the stream form bytes and whole items and compares its column count and pending output. A
// tab stays one byte in the output but moves the column to the next stop: after ab the column is
// 3, the tab makes it 9 and c makes it 10. Rows have no width limit for single bytes, so 100
// characters give column 101 with no line break added.
TEST(ScreenStreamForm, BytesUnchangedWithCrLfLineEndsAndTabStops) {
    StreamForm stream;
    for (char c : std::string("ab\tc")) stream.write_char(static_cast<unsigned char>(c));
    EXPECT_EQ(stream.column(), 10);
    stream.end_line();
    EXPECT_EQ(stream.column(), 1);
    for (int i = 0; i < 100; ++i) stream.write_char('x');
    EXPECT_EQ(stream.column(), 101);
    EXPECT_EQ(stream.pending(), "ab\tc\r\n" + std::string(100, 'x'));
    stream.clear();
    EXPECT_FALSE(stream.has_pending());
}

}  // namespace

TEST(StreamFormText, WholeItemsEqualCharacterByCharacter) {
    std::mt19937 random(11);
    const std::string alphabet = "abcdefgh XYZ\t\r\n\x01\x1a\x80\xff";
    StreamForm by_item;
    StreamForm by_char;
    for (int item = 0; item < 2000; ++item) {
        std::string text;
        int length = static_cast<int>(random() % 40);
        for (int i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
        by_item.write_text(text);
        for (char ch : text) by_char.write_char(static_cast<unsigned char>(ch));
        // The column is compared after each item, the bytes once at the end, since pending output
        // is not cleared in between.
        ASSERT_EQ(by_item.column(), by_char.column()) << "after item " << item;
    }
    EXPECT_EQ(by_item.pending(), by_char.pending());
    // Plain items, alone or two side by side, as the progress rows write them.
    StreamForm plain;
    StreamForm by_text;
    for (int item = 0; item < 500; ++item) {
        std::string text(random() % 50 + 2, 'p');
        std::size_t first = random() % (text.size() - 1) + 1;  // neither part empty
        if (item % 2 == 0) {
            plain.write_plain(text);
            by_text.write_text(text);
        } else {
            plain.write_plain_items(text, first);
            for (std::string_view part : {text.substr(0, first), text.substr(first)}) {
                // Each part is checked against the column as it stands before that part, so the
                // second check already includes the first part.
                if (textio::starts_new_line(part.size(), by_text.column())) by_text.end_line();
                by_text.write_text(part);
            }
        }
        ASSERT_EQ(plain.column(), by_text.column()) << "after item " << item;
    }
    EXPECT_EQ(plain.pending(), by_text.pending());
}
