// Generated valid screen files: every offset points at its block, and the target holds exactly
// the carried lines, trimmed, with the control lines rewritten.
#include <gtest/gtest.h>

#include "support/process_run.h"
#include "support/screen_generator.h"

namespace {

using namespace test_support;

// Generates screen files from 40 seeds, converts each with velpanel and compares the target with
// what the generator expects. line_starts turns the target into zero-based line positions, which
// serve both to find the control lines and to check where their offsets lead. The offsets are read
// first and then masked, so that the rest compares as one string.
std::vector<std::size_t> line_starts(const std::string& target, const std::string& terminator) {
    std::vector<std::size_t> starts{0};
    for (std::size_t at = target.find(terminator); at != std::string::npos;
         at = target.find(terminator, at + terminator.size())) {
        starts.push_back(at + terminator.size());
    }
    // The last terminator is followed by the end of the target, not by a line: "a\nb\n" gives 0, 2
    // and 4, and the 4 goes.
    starts.pop_back();
    return starts;
}

TEST(Property, OffsetsPointAtTheirBlocks) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Generated g = Generator(seed).make();
        ScratchDir dir;
        write_file(dir.file("gen.scr"), g.source);
        RunResult run = run_velpanel(dir.path(), {"gen.scr"});
        ASSERT_EQ(run.status, 0) << run.output;
        std::string target = read_file(dir.file("GEN.VSF"));
        ASSERT_EQ(target.size(), g.expected_without_offsets.size());
        std::vector<std::size_t> starts = line_starts(target, g.terminator);
        std::string masked = target;
        for (std::size_t n = 0; n < g.block_first_line.size(); ++n) {
            // Control line n is line n of the target; its offset is the six digits after the
            // second comma.
            std::size_t field = target.find(",", target.find(",", starts[n]) + 1) + 1;
            std::size_t offset = std::stoul(target.substr(field, 6));
            // Offsets count bytes from 1, starts from 0.
            EXPECT_EQ(offset - 1, starts[static_cast<std::size_t>(g.block_first_line[n])]);
            masked.replace(field, 6, "######");
        }
        EXPECT_EQ(masked, g.expected_without_offsets);
        EXPECT_EQ(read_file(dir.file("gen.scr")), g.source);
    }
}

}  // namespace
