// The short copy against memcpy for every count around its sixteen-byte steps.
#include "textio/text/short_copy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(ShortCopy, EveryCountCopiesExactlyItsBytes) {
    std::vector<unsigned char> from(100);
    for (std::size_t i = 0; i < from.size(); ++i) from[i] = static_cast<unsigned char>(i * 7 + 1);
    for (std::size_t count = 0; count <= 90; ++count) {
        std::vector<unsigned char> expected(100, 0xee);
        // Comparing whole buffers exposes a write outside the counted range. The source bytes all
        // differ from each other and from the filler 0xee, so a wrong offset or a skipped byte
        // shows too.
        std::vector<unsigned char> got(100, 0xee);
        std::memcpy(expected.data() + 3, from.data() + 5, count);
        textio::copy_short(got.data() + 3, from.data() + 5, count);
        EXPECT_EQ(got, expected) << "count " << count;
    }
}

}  // namespace
