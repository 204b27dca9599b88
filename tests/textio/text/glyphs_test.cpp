// How screen bytes look on a terminal.
#include "textio/text/glyphs.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(ScreenGlyphs, EveryByteIsOneVisibleCharacter) {
    for (int c = 0; c < 256; ++c) {
        for (bool utf8 : {true, false}) {
            std::string_view g = textio::glyph(static_cast<unsigned char>(c), utf8);
            ASSERT_FALSE(g.empty()) << c;
            // A glyph may be several bytes long, so the control test runs on each byte; the cast
            // keeps bytes of 128 and above from turning negative and counting as below 32.
            for (char b : g) ASSERT_FALSE(static_cast<unsigned char>(b) < 32 || b == 127) << c;
        }
    }
    EXPECT_EQ(textio::glyph('A', true), "A");
    EXPECT_EQ(textio::glyph(0x82, true), "é");
    EXPECT_EQ(textio::glyph(0x82, false), "?");
}

}  // namespace
