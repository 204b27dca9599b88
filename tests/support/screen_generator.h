// Generated valid screen files: random control lines, blocks, separators, trailing blanks and
// long lines, with the target each must give (offset fields masked).
#pragma once

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

// Builds random screen files together with the target text a test can compare against. make()
// first writes a control line for each screen, with a random block length, then for each screen a
// separator and that many text lines. Each of these goes into the source as written and, trimmed
// or rewritten, into a parallel list from which the expected text is joined. One random engine
// feeds each choice, so the seed and the order of the calls decide the result.
struct Generated {
    std::string source;
    std::string expected_without_offsets;  // offset fields left as ######
    std::vector<int> block_first_line;     // index into the carried lines
    std::string terminator;
    std::vector<std::vector<std::string>> blocks;  // each screen's lines, trimmed
};

class Generator {
  public:
    explicit Generator(unsigned seed) : random_(seed) {}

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
            // Taken after the separator is added, so it is the zero-based index of the block's
            // first text line: with two screens, control lines are 0 and 1, the separator 2 and
            // the first block starts at 3.
            g.block_first_line.push_back(static_cast<int>(carried.size()));
            for (int i = 0; i < lengths[s]; ++i) add_line(source_lines, carried, text_line());
            // Copies the last lengths[s] carried lines, so it must run before anything else is
            // appended.
            g.blocks.emplace_back(carried.end() - lengths[s], carried.end());
        }
        // Up to two lines after the last block go into the source only; the target must not
        // contain them.
        for (int extra = pick(3); extra > 0; --extra) source_lines.push_back(text_line());
        // Lines after a first line that ends in CR may end in CR LF or CR alike.
        for (std::size_t i = 0; i < source_lines.size(); ++i) {
            std::string end = i == 0 || pick(2) == 0 ? g.terminator : std::string("\r\n");
            g.source += source_lines[i] + end;
        }
        for (const auto& line : carried) g.expected_without_offsets += line + g.terminator;
        return g;
    }

  private:
    // Both bounds are inclusive, so the result is 0 to n - 1 and n must be at least 1.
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

    std::pair<std::string, std::string> control_line(int length) {
        std::string head = "!S" + std::to_string(pick(1000)) + ",";
        std::string blanks(static_cast<std::size_t>(pick(3) == 0 ? 1 + pick(3) : 0), ' ');
        std::string number = std::to_string(length);
        std::string rest = pick(2) == 0 ? "" : " " + word();
        std::string trailing(static_cast<std::size_t>(pick(3)), ' ');
        std::string line = head + blanks + number + rest + trailing;
        // For example, "!S12,  5 Help " must become "!S12,5,###### Help": blanks before the number
        // and at the end go, and an offset field is put in.
        return {line, head + number + ",######" + trim_right(rest)};
    }

    std::string separator() {
        std::string line = pick(3) == 0 ? "" : "---- " + word();
        return line.empty() || line[0] != '!' ? line : "-" + line;
    }

    std::string text_line() {
        // One line in five has 81 to 120 characters, the others 0 to 69, before up to three
        // trailing blanks.
        int length = pick(5) == 0 ? 81 + pick(40) : pick(70);
        std::string line;
        // Codes 32 to 126 include '!', so a block line may begin like a control line.
        for (int i = 0; i < length; ++i) line += static_cast<char>(32 + pick(95));
        return line + std::string(static_cast<std::size_t>(pick(4)), ' ');
    }

    std::mt19937 random_;
};

}  // namespace test_support
