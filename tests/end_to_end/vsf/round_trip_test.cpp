// Generated screen files converted, taken apart and converted again: the library must read back
// exactly what the converter wrote.
#include <gtest/gtest.h>

#include <fstream>

#include "support/process_run.h"
#include "support/screen_generator.h"
#include "vsf/check.h"
#include "vsf/extract.h"
#include "vsf/index.h"
#include "vsf/screen.h"

namespace {

using namespace test_support;

// 0-based byte position of every line of the target.
std::vector<std::int64_t> line_positions(const std::string& target, const std::string& end) {
    std::vector<std::int64_t> positions;
    // Each step jumps past the next terminator, so the target has to end with one for the loop to
    // stop at its size. With CR LF, "ab\r\nc\r\n" gives 0 and 4, then reaches 7, the size.
    for (std::size_t at = 0; at < target.size(); at = target.find(end, at) + end.size()) {
        positions.push_back(static_cast<std::int64_t>(at));
    }
    return positions;
}

std::string convert(const ScratchDir& dir, const std::string& name, const std::string& target) {
    RunResult run = run_velpanel(dir.path(), {name});
    // A failed conversion is recorded without ending the test, and a target that was never made
    // then reads as empty.
    EXPECT_EQ(run.status, 0) << run.output;
    return read_file(dir.file(target));
}

TEST(VsfRoundTrip, ExtractConvertsBackToTheSameTarget) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        test_support::Generated g = test_support::Generator(seed).make();
        ScratchDir dir;
        write_file(dir.file("gen.scr"), g.source);
        std::string target = convert(dir, "gen.scr", "GEN.VSF");
        vsf::File file(dir.file("GEN.VSF"));

        EXPECT_TRUE(vsf::check(file).empty());
        vsf::Index index = vsf::read_index(file);
        // This has to be an assertion that stops the test, because the loop below uses the index's
        // screen numbers to reach into the generated blocks.
        ASSERT_EQ(index.screens.size(), g.blocks.size());
        EXPECT_EQ(vsf::terminator_bytes(index.line_end), g.terminator);
        std::vector<std::int64_t> positions = line_positions(target, g.terminator);
        for (std::size_t s = 0; s < index.screens.size(); ++s) {
            // The start that the index reports must be the byte position of the block's first
            // line, found here independently from the raw target.
            EXPECT_EQ(index.screens[s].fields.start,
                      positions[static_cast<std::size_t>(g.block_first_line[s])]);
            EXPECT_EQ(vsf::read_screen(file, index.screens[s]), g.blocks[s]);
        }

        {
            // The inner scope closes the stream, so back.scr is complete on disk before the
            // converter, a separate process, opens it.
            std::ofstream back(dir.file("back.scr"), std::ios::binary);
            vsf::extract(file, back);
        }
        EXPECT_EQ(convert(dir, "back.scr", "BACK.VSF"), target);
    }
}

}  // namespace
