/*
 * Writes the change between two texts as a unified diff that patch can apply. lf_lines cuts both
 * texts into lines, edits turns them into one list of kept, removed and added lines, and
 * unified_diff walks that list and groups the changes into hunks with their context. The lines are
 * views into the caller's texts, which must stay alive until the result is built.
 */
#include "unified_diff.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace vsf_command {

namespace {

constexpr std::size_t context = 3;

// Each line keeps its LF, and a CR before it, so a changed line end counts as a change. "a\nb"
// gives "a\n" and "b"; an empty text gives no lines.
std::vector<std::string_view> lf_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t lf = text.find('\n');
        std::size_t length = lf == std::string_view::npos ? text.size() : lf + 1;
        lines.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return lines;
}

struct Edit {
    char kind;  // ' ', '-' or '+'
    std::string_view line;
};

// Lint's changes keep the lines where they are, so a middle of equal length is compared line by
// line; any other middle is replaced whole, which is still a diff that applies.
std::vector<Edit> edits(const std::vector<std::string_view>& a,
                        const std::vector<std::string_view>& b) {
    std::size_t prefix = 0;
    while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix]) ++prefix;
    std::size_t suffix = 0;
    // The prefix is taken off both sizes so that no line is counted at both ends. From "x\n" to
    // "x\nx\n" the prefix is 1 and the suffix 0, which leaves one added line.
    while (suffix < a.size() - prefix && suffix < b.size() - prefix &&
           a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix]) {
        ++suffix;
    }
    std::vector<Edit> out;
    for (std::size_t i = 0; i < prefix; ++i) out.push_back({' ', a[i]});
    std::size_t a_end = a.size() - suffix;
    std::size_t b_end = b.size() - suffix;
    auto replace = [&](std::size_t a_from, std::size_t a_to, std::size_t b_from, std::size_t b_to) {
        for (std::size_t i = a_from; i < a_to; ++i) out.push_back({'-', a[i]});
        for (std::size_t i = b_from; i < b_to; ++i) out.push_back({'+', b[i]});
    };
    if (a_end - prefix == b_end - prefix) {
        for (std::size_t i = prefix; i < a_end;) {
            if (a[i] == b[i]) {
                out.push_back({' ', a[i++]});
                continue;
            }
            // Neighbouring changed lines are gathered first, so that all their removals come
            // before their additions.
            std::size_t run = i;
            while (run < a_end && a[run] != b[run]) ++run;
            replace(i, run, i, run);
            i = run;
        }
    } else {
        replace(prefix, a_end, prefix, b_end);
    }
    for (std::size_t i = a_end; i < a.size(); ++i) out.push_back({' ', a[i]});
    return out;
}

void put_line(std::string& out, char kind, std::string_view line) {
    out += kind;
    out += line;
    // Only the last line of a text can lack its LF. The marker tells patch not to add one.
    if (line.empty() || line.back() != '\n') out += "\n\\ No newline at end of file\n";
}

// A name as GNU diff writes it: in C quotes where a blank or another special byte would stop
// patch reading it.
std::string header_name(const std::string& name) {
    bool plain = std::all_of(name.begin(), name.end(), [](char c) {
        // As a plain char a byte from 128 up may be negative and would count as a control
        // character; unsigned, it passes unquoted.
        unsigned char u = static_cast<unsigned char>(c);
        return u > ' ' && c != '"' && c != '\\' && u != 127;
    });
    if (plain) return name;
    std::string quoted = "\"";
    for (char c : name) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (c == '\t') {
            quoted += "\\t";
        } else if (c == '\n') {
            quoted += "\\n";
        } else if (u < ' ' || u == 127) {
            char octal[8];
            // Three digits at all times, so that a digit following in the name is not read as part
            // of the code.
            std::snprintf(octal, sizeof octal, "\\%03o", u);
            quoted += octal;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string range(std::size_t start, std::size_t count) {
    // An empty side names the line before it.
    return std::to_string(count == 0 ? start : start + 1) + "," + std::to_string(count);
}

}  // namespace

// Equal texts give an empty string, as the header is only written with the first hunk.
std::string unified_diff(const std::string& name, std::string_view before, std::string_view after) {
    std::vector<Edit> all = edits(lf_lines(before), lf_lines(after));
    std::string out;
    std::size_t i = 0;
    std::size_t a_line = 0;
    std::size_t b_line = 0;  // lines of each side before all[i]
    while (i < all.size()) {
        if (all[i].kind == ' ') {
            ++i, ++a_line, ++b_line;
            continue;
        }
        // A hunk: the changes from here on with at most 2 * context equal lines between them.
        std::size_t from = i - std::min(i, context);
        while (from < i && all[from].kind != ' ') ++from;
        // These lines are all equal ones, so they count the same on both sides and can be taken
        // off a_line and b_line alike.
        std::size_t lead = i - from;
        std::size_t to = i;
        std::size_t equal_run = 0;
        for (std::size_t j = i; j < all.size(); ++j) {
            if (all[j].kind != ' ') {
                to = j + 1;
                // Up to six equal lines between two changes stay within the hunk. The seventh ends
                // it: three go to this hunk's tail and three to the next one's lead, so hunks
                // never overlap.
                equal_run = 0;
            } else if (++equal_run > 2 * context) {
                break;
            }
        }
        std::size_t stop = std::min(all.size(), to + context);
        std::size_t a_count = 0;
        std::size_t b_count = 0;
        for (std::size_t j = from; j < stop; ++j) {
            // An equal line counts on both sides, a removed one only in a, an added one only in b.
            a_count += all[j].kind != '+';
            b_count += all[j].kind != '-';
        }
        if (out.empty()) out = "--- " + header_name(name) + "\n+++ " + header_name(name) + "\n";
        out +=
            "@@ -" + range(a_line - lead, a_count) + " +" + range(b_line - lead, b_count) + " @@\n";
        for (std::size_t j = from; j < stop; ++j) put_line(out, all[j].kind, all[j].line);
        a_line += a_count - lead;
        b_line += b_count - lead;
        i = stop;
    }
    return out;
}

}  // namespace vsf_command
