// The line diff under vsf diff: shortest scripts, and hunks that patch the old lines into the
// new ones, checked against a plain longest-common-subsequence count on many small cases.
#include "vsf/line_diff.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace {

using Lines = std::vector<std::string>;

// Length of the longest common subsequence, by a full table. t[i][j] holds the answer for the
// lines of a from i on and those of b from j on; the extra last row and column stay 0 for an empty
// rest. The loops run backwards because each cell needs its neighbours below and to the right.
std::size_t common_length(const Lines& a, const Lines& b) {
    std::vector<std::vector<std::size_t>> t(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = a.size(); i-- > 0;) {
        for (std::size_t j = b.size(); j-- > 0;) {
            t[i][j] = a[i] == b[j] ? t[i + 1][j + 1] + 1 : std::max(t[i + 1][j], t[i][j + 1]);
        }
    }
    return t[0][0];
}

// Passed to unified_hunks as the line formatter; text left unchanged lets patched() compare it
// with the old lines.
std::string as_is(const std::string& line) {
    return line;
}

// Applies the hunks as patch would, checking each context and removed line against `a`.
Lines patched(const Lines& a, const Lines& hunks) {
    Lines out;
    std::size_t next = 0;  // 0-based old line not yet copied
    for (std::size_t h = 0; h < hunks.size();) {
        std::istringstream header(hunks[h].substr(4));
        // A count left out of the header means 1, as in "@@ -1 +0,0 @@".
        std::size_t start = 0, count = 1, new_start = 0, new_count = 1;
        char sep = 0;
        header >> start;
        if (header.peek() == ',') header >> sep >> count;
        header.ignore(2);  // " +"
        header >> new_start;
        if (header.peek() == ',') header >> sep >> new_count;
        // With a count of 0 the start names the line before the hunk, which is already the 0-based
        // place to insert at: "-0,0" gives 0, and so does "-1".
        std::size_t first = count == 0 ? start : start - 1;
        // Hunks must come in order and must not overlap.
        EXPECT_GE(first, next) << hunks[h];
        while (next < first) out.push_back(a[next++]);
        std::size_t new_before = out.size();
        std::size_t seen_old = 0, seen_new = 0;
        // Lines within a hunk begin with a blank, "-" or "+", so a leading "@@" can only be the
        // next header.
        for (++h; h < hunks.size() && hunks[h].rfind("@@", 0) != 0; ++h) {
            char mark = hunks[h][0];
            std::string text = hunks[h].substr(1);
            // Context and removed lines use up an old line; context and added lines go to the
            // output.
            if (mark != '+') {
                EXPECT_LT(next, a.size());
                if (next < a.size()) {
                    EXPECT_EQ(a[next], text);
                }
                ++next, ++seen_old;
            }
            if (mark != '-') out.push_back(text), ++seen_new;
        }
        EXPECT_EQ(seen_old, count);
        EXPECT_EQ(seen_new, new_count);
        // An empty side names the line before the hunk.
        EXPECT_EQ(new_start, new_before + (new_count == 0 ? 0 : 1));
    }
    while (next < a.size()) out.push_back(a[next++]);
    return out;
}

TEST(LineDiff, ShortestScriptsAndHunksThatPatch) {
    // The fixed seed makes a failing round come up again on the next run.
    std::mt19937 random(27);
    for (int round = 0; round < 3000; ++round) {
        auto lines = [&] {
            // Up to 11 lines drawn from three letters, so repeated lines are common and empty
            // inputs occur.
            Lines l(random() % 12);
            for (std::string& line : l)
                line = std::string(1, static_cast<char>('a' + random() % 3));
            return l;
        };
        Lines a = lines(), b = lines();
        std::vector<vsf::Edit> edits = vsf::diff_lines(a, b);
        std::size_t changes = 0;
        for (const vsf::Edit& e : edits) changes += e.kind != vsf::Edit::keep;
        // Lines outside the common subsequence are each removed or inserted once: 5 and 4 lines
        // with 3 in common need 3 changes.
        ASSERT_EQ(changes, a.size() + b.size() - 2 * common_length(a, b));
        Lines hunks = vsf::unified_hunks(a, b, edits, as_is);
        EXPECT_EQ(hunks.empty(), a == b);
        EXPECT_EQ(patched(a, hunks), b) << round;
    }
}

TEST(LineDiff, HunksKeepThreeLinesOfContext) {
    Lines a = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15"};
    Lines b = a;
    b[1] = "two";
    b[13] = "fourteen";
    Lines far = vsf::unified_hunks(a, b, vsf::diff_lines(a, b), as_is);
    EXPECT_EQ(far, Lines({"@@ -1,5 +1,5 @@", " 1", "-2", "+two", " 3", " 4", " 5",
                          "@@ -11,5 +11,5 @@", " 11", " 12", " 13", "-14", "+fourteen", " 15"}));
    b = a;
    b[3] = "four";
    b[9] = "ten";  // six lines apart: one hunk
    Lines near = vsf::unified_hunks(a, b, vsf::diff_lines(a, b), as_is);
    ASSERT_FALSE(near.empty());
    EXPECT_EQ(near[0], "@@ -1,13 +1,13 @@");
    // One header, 13 old lines and the 2 inserted ones.
    EXPECT_EQ(near.size(), 1u + 13u + 2u);
    EXPECT_EQ(vsf::unified_hunks({}, {"x"}, vsf::diff_lines({}, {"x"}), as_is),
              Lines({"@@ -0,0 +1 @@", "+x"}));
    EXPECT_EQ(vsf::unified_hunks({"x"}, {}, vsf::diff_lines({"x"}, {}), as_is),
              Lines({"@@ -1 +0,0 @@", "-x"}));
}

TEST(LineDiff, PastTheSearchBoundTheMiddleIsReplacedWhole) {
    Lines a, b;
    // No old line equals a new one, so the shortest script needs twice the bound in changes. Only
    // the shared "head" is kept.
    for (std::size_t i = 0; i < vsf::most_searched_edits; ++i) {
        a.push_back("old " + std::to_string(i));
        b.push_back("new " + std::to_string(i));
    }
    a.insert(a.begin(), "head");
    b.insert(b.begin(), "head");
    std::vector<vsf::Edit> edits = vsf::diff_lines(a, b);
    // One kept line, then all the removals, then all the insertions.
    ASSERT_EQ(edits.size(), 1 + 2 * vsf::most_searched_edits);
    EXPECT_EQ(edits[1].kind, vsf::Edit::remove);
    EXPECT_EQ(edits.back().kind, vsf::Edit::insert);
    EXPECT_EQ(patched(a, vsf::unified_hunks(a, b, edits, as_is)), b);
}

}  // namespace
