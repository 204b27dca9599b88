// Generated valid screen files: every offset points at its block, and the target holds exactly
// the carried lines, trimmed, with the control lines rewritten.
#include <gtest/gtest.h>

#include <random>

#include "run_support.h"

namespace {

using namespace test_support;

// A source file together with what the converter must make of it, except for the offsets, which
// the test checks against the positions of the blocks.
struct Generated {
    std::string source;
    std::string expected_without_offsets;  // offset fields left as ######
    std::vector<int> block_first_line;     // index into the carried lines
    std::string terminator;
};

class Generator {
  public:
    // The seed alone decides the file, so the seed in a failure's trace is enough to make the same
    // input again.
    explicit Generator(unsigned seed) : random_(seed) {}

    // Lays out all control lines first, then for each screen a separator and its block. The source
    // and the carried lines grow side by side, one exact and one as the target should hold it.
    Generated make() {
        Generated g;
        g.terminator = pick(2) == 0 ? "\r\n" : "\r";
        int screens = 1 + pick(12);
        std::vector<int> lengths;
        std::vector<std::string> carried;  // trimmed, control lines rewritten
        std::vector<std::string> source_lines;
        for (int s = 0; s < screens; ++s) {
            lengths.push_back(1 + pick(8));
            auto [line, rewritten] = control_line(lengths.back());
            source_lines.push_back(line);
            carried.push_back(rewritten);
        }
        for (int s = 0; s < screens; ++s) {
            add_line(source_lines, carried, separator());
            // Taken after the separator was added, so it is the index of the block's first line.
            // With two screens, the first of length 3, the control lines are 0 and 1, the
            // separator 2, the first block starts at 3 and the second at 7.
            g.block_first_line.push_back(static_cast<int>(carried.size()));
            for (int i = 0; i < lengths[s]; ++i) add_line(source_lines, carried, text_line());
        }
        // These lines follow the last block and go into the source alone: the target must not hold
        // them.
        for (int extra = pick(3); extra > 0; --extra) source_lines.push_back(text_line());
        // Lines after a first line that ends in CR may end in CR LF or CR alike.
        for (std::size_t i = 0; i < source_lines.size(); ++i) {
            // The first line always gets the chosen terminator, because it decides the one used
            // throughout the target.
            std::string end = i == 0 || pick(2) == 0 ? g.terminator : std::string("\r\n");
            g.source += source_lines[i] + end;
        }
        for (const auto& line : carried) g.expected_without_offsets += line + g.terminator;
        return g;
    }

  private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    static std::string trim_right(std::string line) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        return line;
    }

    void add_line(std::vector<std::string>& source, std::vector<std::string>& carried,
                  const std::string& line) {
        source.push_back(line);
        carried.push_back(trim_right(line));
    }

    std::string word() {
        static const char* words[] = {"Help", "Main menu", "screen", "Orders", "!x", "#9"};
        return words[pick(6)];
    }

    // Returns the source line and its expected form. With two blanks before a length of 3, "!S7,
    // 3 Help " is expected as "!S7,3,###### Help". The six marks are as wide as the offset field,
    // so both texts have the same size.
    std::pair<std::string, std::string> control_line(int length) {
        std::string head = "!S" + std::to_string(pick(1000)) + ",";
        std::string blanks(static_cast<std::size_t>(pick(3) == 0 ? 1 + pick(3) : 0), ' ');
        std::string number = std::to_string(length);
        std::string rest = pick(2) == 0 ? "" : " " + word();
        std::string trailing(static_cast<std::size_t>(pick(3)), ' ');
        std::string line = head + blanks + number + rest + trailing;
        return {line, head + number + ",######" + trim_right(rest)};
    }

    // Empty or starting with dashes, so that it cannot pass for a control line.
    std::string separator() {
        std::string line = pick(3) == 0 ? "" : "---- " + word();
        return line.empty() || line[0] != '!' ? line : "-" + line;
    }

    std::string text_line() {
        // One line in five is 81 to 120 characters before its trailing blanks, wider than a
        // screen; the others have up to 69.
        int length = pick(5) == 0 ? 81 + pick(40) : pick(70);
        std::string line;
        // Codes 32 to 126 only, so no line end or other control character can split a line. A
        // leading "!" may occur, as a block is taken by its count of lines.
        for (int i = 0; i < length; ++i) line += static_cast<char>(32 + pick(95));
        return line + std::string(static_cast<std::size_t>(pick(4)), ' ');
    }

    std::mt19937 random_;
};

std::vector<std::size_t> line_starts(const std::string& target, const std::string& terminator) {
    std::vector<std::size_t> starts{0};
    for (std::size_t at = target.find(terminator); at != std::string::npos;
         at = target.find(terminator, at + terminator.size())) {
        starts.push_back(at + terminator.size());
    }
    // The last terminator ends the text, so the start noted after it belongs to no line:
    // "ab\r\nc\r\n" gives 0, 4 and 7, and 7 is dropped.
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
        // Stops here on a wrong size, before positions in the target are used.
        ASSERT_EQ(target.size(), g.expected_without_offsets.size());
        std::vector<std::size_t> starts = line_starts(target, g.terminator);
        std::string masked = target;
        for (std::size_t n = 0; n < g.block_first_line.size(); ++n) {
            // The field follows the second comma of control line n: in "!S7,3,000049" the commas
            // are at 3 and 5 and the field starts at 6.
            std::size_t field = target.find(",", target.find(",", starts[n]) + 1) + 1;
            std::size_t offset = std::stoul(target.substr(field, 6));
            // The written offset counts from 1, the line starts from 0.
            EXPECT_EQ(offset - 1, starts[static_cast<std::size_t>(g.block_first_line[n])]);
            masked.replace(field, 6, "######");
        }
        EXPECT_EQ(masked, g.expected_without_offsets);
        EXPECT_EQ(read_file(dir.file("gen.scr")), g.source);
    }
}

}  // namespace
