// Damaged copies of a sound VSF file: each problem named with its line.
#include "vsf/check.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/vsf_fixture.h"

namespace vsf {
// GoogleTest finds this function through argument-dependent lookup, so it must stay in the
// namespace of Problem. Without it a failed comparison would not print the line and message in
// readable form.
void PrintTo(const Problem& p, std::ostream* os) {
    *os << p.line << ": " << p.message;
}
}  // namespace vsf

namespace {

using namespace testing_vsf;
using test_support::ScratchDir;
using test_support::write_file;

// The check takes a File opened by path, so the bytes go to disk first. The directory object is
// declared before the File is made and therefore outlives it.
std::vector<vsf::Problem> problems_of(const std::string& bytes) {
    ScratchDir dir;
    write_file(dir.file("t.vsf"), bytes);
    return vsf::check(vsf::File(dir.file("t.vsf")));
}

// Each call works on its own copy of sound_lines, so the damage of one case cannot leak into the
// next.
std::string damaged(const std::function<void(std::vector<std::string>&)>& damage) {
    std::vector<std::string> lines = sound_lines;
    damage(lines);
    return joined(lines);
}

TEST(VsfCheck, SoundFilesHaveNoProblems) {
    EXPECT_TRUE(problems_of(joined(sound_lines)).empty());
    std::vector<std::string> cr_lines = sound_lines;
    // Offsets count bytes from 1. Three line ends precede the first screen and six the second, so
    // shortening each from CR LF to CR moves them from 65 to 62 and from 104 to 98.
    cr_lines[0] = "!ORDERS,2,000062 Order entry";
    cr_lines[1] = "!HELP,2,000098";
    EXPECT_TRUE(problems_of(joined(cr_lines, "\r")).empty());
}

TEST(VsfCheck, DamagedCopies) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<vsf::Problem> problems;
    };
    const std::string offset_of_help =
        "offset 104 of screen 2 (HELP) does not point at its first "
        "line, which starts at byte ";
    // Several cases show one change causing further problems, listed in the order the check must
    // report them. With the separator gone, the first line of HELP is taken for it: the screen
    // seems to start at its second line, byte 112, and to be one line short. Removing the
    // seven-byte field from the second control line moves the first screen from 65 to 58.
    const std::vector<Case> cases = {
        {"an offset digit changed",
         damaged([](auto& l) { l[1] = "!HELP,2,000105"; }),
         {{2,
           "offset 105 of screen 2 (HELP) does not point at its first line, which starts at "
           "byte 104"}}},
        {"a block one line short",
         damaged([](auto& l) { l.pop_back(); }),
         {{2, "screen 2 (HELP) declares 2 lines; the file ends after 1"}}},
        {"a separator removed",
         damaged([](auto& l) { l.erase(l.begin() + 5); }),
         {{2, offset_of_help + "112"},
          {2, "screen 2 (HELP) declares 2 lines; the file ends after 1"}}},
        {"a control line without its field",
         damaged([](auto& l) { l[1] = "!HELP,2"; }),
         {{1,
           "offset 65 of screen 1 (ORDERS) does not point at its first line, which starts "
           "at byte 58"},
          {2, "control line without the offset field"}}},
        {"a CR LF file with one CR line",
         joined({sound_lines.begin(), sound_lines.begin() + 3}) + " Customer:\r" +
             joined({sound_lines.begin() + 4, sound_lines.end()}),
         {{2, offset_of_help + "103"}, {4, "line ends in CR, the first line in CR LF"}}},
        {"a blank-led control line counted as 7 bytes of growth",
         damaged([](auto& l) {
             // The rewrite drops a blank after the comma, so such a line grows by 6 bytes, not 7.
             // Counting 7 puts both offsets one too high, at 66 and 105.
             l[0] = "!ORDERS,2,000066 Order entry";
             l[1] = "!HELP,2,000105";
         }),
         {{1,
           "offset 66 of screen 1 (ORDERS) does not point at its first line, which starts "
           "at byte 65"},
          {2,
           "offset 105 of screen 2 (HELP) does not point at its first line, which starts at "
           "byte 104"}}},
        {"lines after the last block and trailing blanks",
         damaged([](auto& l) {
             l[3] += "  ";
             l.push_back("(end)");
             l.push_back("more");
         }),
         {{2, offset_of_help + "106"}, {4, "trailing blanks"}, {9, "lines after the last screen"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<vsf::Problem> got = problems_of(c.bytes);
        // A fatal assertion is needed here, because the loop uses the size of the result to index
        // the expected problems.
        ASSERT_EQ(got.size(), c.problems.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].line, c.problems[i].line);
            EXPECT_EQ(got[i].message, c.problems[i].message);
        }
    }
}

TEST(VsfCheck, FilesThatAreNoIndexAtAll) {
    struct Case {
        std::string bytes;
        std::vector<vsf::Problem> problems;
    };
    const std::vector<Case> cases = {
        {"", {{1, "no control lines"}}},
        {"text\r\n!A,1,000010\r\n", {{1, "no control lines"}}},
        {"!A,1,000010\r\n!B,1,000010\r\n", {{2, "no line after the control lines"}}},
        {"!A,0,000010\r\n-\r\nx\r\n", {{1, "declared length below 1"}}},
        {"!A,40000,000014\r\n-\r\nx\r\n", {{1, "declared length does not fit 16 bits"}}},
        {"!A 1\r\n-\r\nx\r\n", {{1, "control line without a comma"}}},
        {"!A,1,000017\r\n-\r\nx\r\n\x1ay\r\n",
         {{3, "Ctrl-Z at byte 20 ends the data before the end of the file"}}},
        {"!A,1,000017\r\n-\r\nx", {{3, "last line without a line terminator"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(problems_of(c.bytes), c.problems);
    }
}

}  // namespace
