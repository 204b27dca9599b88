/*
 * Exercises the text type as an owner of bytes: equality byte by byte, the longest length of
 * 32767, joining, and the accounting of bytes in a string space that the texts share. The fixture
 * tests read the bytes in use, narrow the limit with leave_room and expect 14 when a text finds no
 * room, or 5 when it is too long in itself. Destroying a text gives its bytes back, so scopes and
 * temporaries decide the expected numbers.
 */
#include "textio/text/text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "support/error_of.h"
#include "textio/text/string_space_fixture.h"

namespace {

using test_support::error_of;

using textio::Text;

class TextSpace : public StringSpaceFixture {};

TEST(TextBasics, LengthAndEqualityByBytes) {
    EXPECT_EQ(Text("").length(), 0);
    EXPECT_EQ(Text(std::string_view("a\0\r\n", 4)).length(), 4);
    EXPECT_EQ(Text("ab"), Text("ab"));
    EXPECT_FALSE(Text("ab") == Text("ab "));
    EXPECT_FALSE(Text("A") == Text("a"));
    EXPECT_FALSE(Text(std::string_view("a\0", 2)) == Text("a"));
}

TEST(TextBasics, LongestTextIs32767Bytes) {
    EXPECT_EQ(Text(std::string(32767, 'x')).length(), 32767);
    EXPECT_EQ(error_of([] { Text(std::string(32768, 'x')); }), 5);
}

TEST(TextConcat, UpTo32767Bytes) {
    const Text a(std::string(20000, 'a'));
    const Text b(std::string(12767, 'b'));
    const Text joined = textio::concat(a, b);
    EXPECT_EQ(joined.length(), 32767);
    // The four bytes from offset 19998 straddle the seam at 20000, so a shifted or overlapping
    // second part would show.
    EXPECT_EQ(joined.view().substr(19998, 4), "aabb");
    EXPECT_EQ((Text("ab") + Text("cd")).view(), "abcd");
    EXPECT_EQ((Text("") + Text("")).view(), "");
}

TEST_F(TextSpace, ConcatPast32767Raises5BeforeSeekingRoom) {
    const Text a(std::string(20000, 'a'));
    const Text b(std::string(12768, 'b'));
    // With no room left at all, the length test still comes first.
    leave_room(0);
    EXPECT_EQ(error_of([&] { textio::concat(a, b); }), 5);
    // Joined with an empty text the length stays a legal 20000, so here the lack of room is what
    // fails.
    EXPECT_EQ(error_of([&] { textio::concat(a, Text()); }), 14);
}

TEST_F(TextSpace, JoinMakesOneTextOfItsParts) {
    const Text one("1");
    const std::size_t before = textio::string_space_used();
    const Text joined = textio::join_texts({"!A,", "", one, std::string_view("\0x", 2)});
    EXPECT_EQ(joined.view(), std::string_view("!A,1\0x", 6));
    // The parts are 3, 0, 1 and 2 bytes long. A join that kept an intermediate text alive would
    // raise the count by more than 6.
    EXPECT_EQ(textio::string_space_used(), before + 6);
    const std::string half(16384, 'x');
    EXPECT_EQ(textio::join_texts({half, std::string_view(half).substr(1)}).length(), 32767);
    leave_room(5);
    // The two halves make 32768 bytes, one too many, and just 5 bytes are free: both tests would
    // fail, and the length must win.
    EXPECT_EQ(error_of([&] { textio::join_texts({half, half}); }), 5);
    EXPECT_EQ(error_of([] { textio::join_texts({"abc", "def"}); }), 14);
    EXPECT_EQ(textio::join_texts({"abc", "de"}).length(), 5);
}

TEST_F(TextSpace, ExhaustionRaises14AndFreedRoomIsReused) {
    const std::size_t before = textio::string_space_used();
    leave_room(10);
    {
        // Fills the room to the last byte until the block ends; the same length must then fit
        // again below.
        const Text ten("0123456789");
        EXPECT_EQ(error_of([] { Text("x"); }), 14);
        EXPECT_EQ(error_of([&] { Text copy(ten); }), 14);
    }
    EXPECT_EQ(textio::string_space_used(), before);
    EXPECT_EQ(Text("0123456789").length(), 10);
}

TEST_F(TextSpace, CopiesAreAccountedMovesAreNot) {
    const std::size_t before = textio::string_space_used();
    Text a("abcd");
    Text b(a);
    EXPECT_EQ(textio::string_space_used(), before + 8);
    Text c(std::move(a));
    // The bytes pass from a to c without being counted twice, so the total stays at two texts of
    // four bytes.
    EXPECT_EQ(textio::string_space_used(), before + 8);
    b = Text("xy");
    // The assignment gives up the four old bytes of b for two new ones, which leaves 4 for c and 2
    // for b.
    EXPECT_EQ(textio::string_space_used(), before + 6);
    leave_room(0);
    // A failed copy assignment leaves the target as it was.
    Text d("");
    EXPECT_EQ(error_of([&] { d = c; }), 14);
    EXPECT_EQ(d.view(), "");
    EXPECT_EQ(c.view(), "abcd");
}

TEST_F(TextSpace, ValidUseFitsTheDefaultSpace) {
    // Two lines of the longest length and a few names at once.
    const Text line1(std::string(32766, 'a'));
    const Text line2(std::string(32766, 'b'));
    // The carriage return brings the joined text to exactly 32767 bytes. With both lines still
    // alive, the space has to hold at least 98299 bytes at this point.
    const Text joined = line1 + Text("\r");
    const Text names = Text("C:\\DIR\\SCREENS.TXT") + Text("C:\\DIR\\SCREENS.VSF");
    EXPECT_EQ(joined.length(), 32767);
    EXPECT_EQ(names.length(), 36);
}

}  // namespace
