/*
 * Compares two lists of lines and sets out the result as unified hunks, in two separate steps. The
 * first puts aside the lines both lists begin and end with, searches the middle for a shortest
 * script and returns the edits in order. The second groups nearby changes with their context and
 * looks the texts up through the line numbers in the edits, so it needs the same two lists the
 * edits were made from.
 */
#include "vsf/line_diff.h"

#include <algorithm>

namespace vsf {

namespace {

constexpr std::size_t context = 3;

using Lines = std::vector<std::string>;

struct Range {
    std::size_t old_from, old_to, new_from, new_to;
};

// Myers' greedy search on the middle part; each step keeps the furthest points of every
// diagonal, so that the path can be walked back.
bool shortest_script(const Lines& a, const Lines& b, const Range& r, std::vector<Edit>& out) {
    long n = static_cast<long>(r.old_to - r.old_from);
    long m = static_cast<long>(r.new_to - r.new_from);
    long limit = std::min<long>(n + m, static_cast<long>(most_searched_edits));
    auto same = [&](long x, long y) {
        return a[r.old_from + static_cast<std::size_t>(x)] ==
               b[r.new_from + static_cast<std::size_t>(y)];
    };
    // Holds diagonals k = x - y from -limit - 1 to limit + 1: even with a limit of 0, step 0 reads
    // diagonal 1, whose zero starts the path at x = 0.
    std::vector<long> v(static_cast<std::size_t>(2 * limit + 3), 0);
    auto at = [&](long k) -> long& { return v[static_cast<std::size_t>(k + limit + 1)]; };
    std::vector<std::vector<long>> trace;
    long found = -1;
    for (long d = 0; d <= limit && found < 0; ++d) {
        // Saves diagonals -d to d as the step before left them, for the walk back. At the bound of
        // 2000 steps the copies hold 2001 * 2001 numbers in all.
        trace.emplace_back(v.begin() + (limit + 1 - d), v.begin() + (limit + 2 + d));
        for (long k = -d; k <= d; k += 2) {
            // Moving down from diagonal k + 1 is an insert, moving right from k - 1 a remove, and
            // a tie goes to the remove.
            long x = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? at(k + 1) : at(k - 1) + 1;
            long y = x - k;
            while (x < n && y < m && same(x, y)) ++x, ++y;
            at(k) = x;
            if (x >= n && y >= m) {
                found = d;
                break;
            }
        }
    }
    if (found < 0) return false;
    std::vector<Edit> reversed;
    long x = n, y = m;
    for (long d = found; d >= 0; --d) {
        const std::vector<long>& before = trace[static_cast<std::size_t>(d)];
        auto prior = [&](long k) { return before[static_cast<std::size_t>(k + d)]; };
        long k = x - y;
        // Must choose exactly as the search did, ties included, or the walk leaves the path found.
        // For one changed line it goes from (1, 1) by an insert to (1, 0), then by a remove to (0,
        // 0); reversed, the remove comes first.
        long prev_k = (k == -d || (k != d && prior(k - 1) < prior(k + 1))) ? k + 1 : k - 1;
        long prev_x = d == 0 ? 0 : prior(prev_k);
        long prev_y = d == 0 ? 0 : prev_x - prev_k;
        while (x > prev_x && y > prev_y) {
            --x, --y;
            reversed.push_back({Edit::keep, r.old_from + static_cast<std::size_t>(x),
                                r.new_from + static_cast<std::size_t>(y)});
        }
        if (d == 0) break;
        if (x == prev_x) {
            reversed.push_back({Edit::insert, 0, r.new_from + static_cast<std::size_t>(prev_y)});
        } else {
            reversed.push_back({Edit::remove, r.old_from + static_cast<std::size_t>(prev_x), 0});
        }
        x = prev_x, y = prev_y;
    }
    // Nothing reaches out before this point, so after a false the caller can append its own edits.
    out.insert(out.end(), reversed.rbegin(), reversed.rend());
    return true;
}

// Turns a 0-based start into a 1-based one and leaves out a count of 1: start 4 gives "5,3" for
// three lines, "5" for one and "4,0" for none.
std::string hunk_range(std::size_t start, std::size_t count) {
    // An empty range names the line before it, as diff -u does.
    std::string from = std::to_string(count == 0 ? start : start + 1);
    return count == 1 ? from : from + "," + std::to_string(count);
}

}  // namespace

std::vector<Edit> diff_lines(const Lines& a, const Lines& b) {
    std::vector<Edit> edits;
    std::size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head]) {
        edits.push_back({Edit::keep, head, head});
        ++head;
    }
    std::size_t tail = 0;
    // Stopping at what the head left over keeps a line from counting in both: for x, x against x
    // the head takes one line, the tail none, and the middle is one remove.
    while (tail < a.size() - head && tail < b.size() - head &&
           a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) {
        ++tail;
    }
    Range middle{head, a.size() - tail, head, b.size() - tail};
    if (!shortest_script(a, b, middle, edits)) {
        for (std::size_t i = middle.old_from; i < middle.old_to; ++i)
            edits.push_back({Edit::remove, i, 0});
        for (std::size_t i = middle.new_from; i < middle.new_to; ++i)
            edits.push_back({Edit::insert, 0, i});
    }
    for (std::size_t i = 0; i < tail; ++i) {
        edits.push_back({Edit::keep, middle.old_to + i, middle.new_to + i});
    }
    return edits;
}

std::vector<std::string> unified_hunks(const Lines& a, const Lines& b,
                                       const std::vector<Edit>& edits,
                                       const std::function<std::string(const std::string&)>& show) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < edits.size()) {
        while (i < edits.size() && edits[i].kind == Edit::keep) ++i;
        if (i == edits.size()) break;
        // The hunk runs from `context` keeps before the change to `context` keeps after the last
        // change that lies within twice the context of the one before.
        std::size_t first = i >= context ? i - context : 0;
        for (std::size_t j = first; j < i; ++j) {
            if (edits[j].kind != Edit::keep) first = j + 1;
        }
        std::size_t last = i;
        std::size_t j = i;
        while (j < edits.size()) {
            if (edits[j].kind != Edit::keep) {
                last = j;
                ++j;
                continue;
            }
            std::size_t run = j;
            while (run < edits.size() && edits[run].kind == Edit::keep) ++run;
            // Up to six keeps between two changes are used up by the context of both, so the hunk
            // goes on; with seven, one would be left over and a new hunk begins.
            if (run == edits.size() || run - j > 2 * context) break;
            j = run;
        }
        std::size_t end = std::min(edits.size(), last + 1 + context);
        for (std::size_t k = last + 1; k < end; ++k) {
            if (edits[k].kind != Edit::keep) end = k;
        }
        std::size_t old_start = 0, new_start = 0, old_count = 0, new_count = 0;
        bool old_set = false, new_set = false;
        std::vector<std::string> body;
        for (std::size_t k = first; k < end; ++k) {
            const Edit& e = edits[k];
            if (e.kind != Edit::insert) {
                if (!old_set) old_start = e.old_line, old_set = true;
                ++old_count;
            }
            if (e.kind != Edit::remove) {
                if (!new_set) new_start = e.new_line, new_set = true;
                ++new_count;
            }
            char mark = e.kind == Edit::keep ? ' ' : e.kind == Edit::remove ? '-' : '+';
            body.push_back(mark + show(e.kind == Edit::insert ? b[e.new_line] : a[e.old_line]));
        }
        // A side without lines in the hunk starts where the other side's lines stand.
        auto position_before = [&](bool old_side) {
            // A keep has a line on both sides, so this matters only for a hunk without keeps: two
            // lines added to an empty list give "@@ -0,0 +1,2 @@".
            std::size_t count = 0;
            for (std::size_t k = 0; k < first; ++k) {
                if (old_side ? edits[k].kind != Edit::insert : edits[k].kind != Edit::remove)
                    ++count;
            }
            return count;
        };
        if (!old_set) old_start = position_before(true);
        if (!new_set) new_start = position_before(false);
        out.push_back("@@ -" + hunk_range(old_start, old_count) + " +" +
                      hunk_range(new_start, new_count) + " @@");
        out.insert(out.end(), body.begin(), body.end());
        i = end;
    }
    return out;
}

}  // namespace vsf
