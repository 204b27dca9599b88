/*
 * Prints lint findings for people to read, and decides which of them show and which fail a file.
 * print_findings picks the findings to show and notes the lines they need, lines_of collects those
 * lines in one pass over the file, and each finding is then printed with its excerpt. Past the
 * third finding of a code the rest are folded into one summary, unless the choice asks for all.
 */
#include "lint_format.h"

#include <algorithm>
#include <map>
#include <ostream>
#include <set>

#include "textio/text/glyphs.h"
#include "vsf/decode.h"

namespace vsf_command {

namespace {

constexpr std::size_t shown_repeats = 3;
constexpr std::size_t widest_excerpt = 100;  // bytes of a line shown around the column
// Bytes of a line past this are dropped, so a huge file without line ends is not held whole in
// memory.
constexpr std::size_t kept_of_line = 64 * 1024;

bool listed(const std::vector<vsf::Code>& codes, vsf::Code code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The bytes of the lines wanted (without their line ends), counted as velpanel counts lines.
std::map<std::int64_t, std::string> lines_of(const vsf::File& file,
                                             const std::set<std::int64_t>& wanted) {
    std::map<std::int64_t, std::string> lines;
    if (wanted.empty()) return lines;
    std::int64_t number = 1;
    // A line that is there but empty is shown empty; one past the end is not shown.
    if (wanted.count(number) != 0 && file.size() > 0) lines[number];
    bool after_cr = false;
    unsigned char block[64 * 1024];
    // Reading stops with the block in which the last wanted line ends.
    for (std::int64_t at = 0; number <= *wanted.rbegin();) {
        std::size_t got = file.read_at(at, block, sizeof block);
        if (got == 0) break;
        at += static_cast<std::int64_t>(got);
        for (std::size_t i = 0; i < got; ++i) {
            unsigned char byte = block[i];
            if (byte == '\n' && after_cr) {
                after_cr = false;
                continue;
            }
            after_cr = byte == '\r';
            if (byte == '\r') {
                ++number;
                if (wanted.count(number) != 0) lines[number];
            } else if (wanted.count(number) != 0) {
                std::string& line = lines[number];
                if (line.size() < kept_of_line) line += static_cast<char>(byte);
            }
        }
    }
    return lines;
}

void print_excerpt(std::ostream& out, std::int64_t number, std::int64_t column,
                   const std::string& line, bool utf8) {
    std::size_t at = static_cast<std::size_t>(std::max<std::int64_t>(column, 1) - 1);
    std::size_t from = 0;
    std::size_t to = line.size();
    // Keeps about half the width before the column. For column 151 of a line of 300 bytes, `at` is
    // 150, `from` 100 and `to` 200; the caret stands after 3 + 50 blanks, the 3 for the leading
    // dots.
    if (line.size() > widest_excerpt) {
        from = at > widest_excerpt / 2 ? at - widest_excerpt / 2 : 0;
        to = std::min(line.size(), from + widest_excerpt);
    }
    std::string shown = from > 0 ? "..." : "";
    // Counted in stored bytes, not in the length of `shown`, where a glyph may take several bytes
    // of UTF-8.
    std::size_t caret = shown.size() + (at >= from ? at - from : 0);
    for (std::size_t i = from; i < to; ++i) {
        shown += textio::glyph(static_cast<unsigned char>(line[i]), utf8);
    }
    if (to < line.size()) shown += "...";
    std::string margin = std::to_string(number);
    out << ' ' << margin << " | " << shown << '\n'
        << ' ' << std::string(margin.size(), ' ') << " | " << std::string(caret, ' ') << "^\n";
}

void print_one(std::ostream& out, const LintChoice& choice, const std::string& name,
               const vsf::Finding& f, const std::map<std::int64_t, std::string>& lines, bool utf8) {
    // Line 0 is the file as a whole: its name, with no line to show.
    out << name << ':';
    if (f.line != 0) out << f.line << ':' << f.column << ':';
    out << ' ' << vsf::severity_name(f.severity) << ": " << vsf::decode(f.message, utf8);
    if (!f.hint.empty()) out << " (" << vsf::decode(f.hint, utf8) << ')';
    out << " [" << vsf::code_name(f.code) << "]\n";
    if (choice.format != LintFormat::text) return;
    auto line = lines.find(f.line);
    if (line != lines.end()) print_excerpt(out, f.line, f.column, line->second, utf8);
}

void print_summary(std::ostream& out, vsf::Code code, const std::vector<std::int64_t>& lines) {
    // front and back need a list that is not empty; print_findings makes an entry only when it
    // pushes a line.
    const char* repeats = vsf::info(code).repeats;
    out << "... and " << grouped(static_cast<std::int64_t>(lines.size())) << " more "
        << (*repeats != '\0' ? repeats : "findings of the kind") << " (lines "
        << grouped(lines.front()) << " to " << grouped(lines.back()) << ") ["
        << vsf::code_name(code) << "]\n";
}

}  // namespace

std::string grouped(std::int64_t number) {
    std::string digits = std::to_string(number < 0 ? -number : number);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes where the digits left are a multiple of 3: 1234567 gets one before the 2
        // and one before the 5.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return (number < 0 ? "-" : "") + out;
}

bool parse_codes(const std::string& list, std::vector<vsf::Code>& codes, std::string& bad) {
    std::size_t from = 0;
    // With <= a trailing comma yields one more, empty name, which is looked up like the others.
    // Codes read before a bad name stay in `codes`.
    while (from <= list.size()) {
        std::size_t comma = std::min(list.find(',', from), list.size());
        std::string name = list.substr(from, comma - from);
        vsf::Code code{};
        if (!vsf::code_of_name(name, code)) {
            bad = name;
            return false;
        }
        codes.push_back(code);
        from = comma + 1;
    }
    return true;
}

bool printed(const LintChoice& choice, vsf::Code code) {
    // `ignore` wins over `only` for a code in both lists, and an empty `only` lets the rest
    // through.
    if (listed(choice.ignore, code)) return false;
    return choice.only.empty() || listed(choice.only, code);
}

bool fails(const LintChoice& choice, const std::vector<vsf::Finding>& findings) {
    return std::any_of(findings.begin(), findings.end(), [&](const vsf::Finding& f) {
        // An error fails the file even when its code is not printed; with `strict`, other findings
        // count only if their code is.
        return f.severity == vsf::Severity::error || (choice.strict && printed(choice, f.code));
    });
}

void print_findings(std::ostream& out, const LintChoice& choice, const std::string& name,
                    const vsf::File& file, const std::vector<vsf::Finding>& findings, bool utf8) {
    // Which findings show, and for each code past its third the lines of the rest.
    std::vector<const vsf::Finding*> shown;
    std::map<vsf::Code, std::size_t> seen;
    std::map<vsf::Code, std::vector<std::int64_t>> hidden;
    std::set<std::int64_t> wanted;
    for (const vsf::Finding& f : findings) {
        if (!printed(choice, f.code)) continue;
        // Ten findings of one code give three shown and seven in `hidden`. With `all` set nothing
        // is counted, so `hidden` stays empty and no summary follows.
        if (!choice.all && ++seen[f.code] > shown_repeats) {
            hidden[f.code].push_back(f.line);
            continue;
        }
        shown.push_back(&f);
        if (choice.format == LintFormat::text && f.line != 0) wanted.insert(f.line);
    }
    std::map<std::int64_t, std::string> lines = lines_of(file, wanted);
    std::map<vsf::Code, std::size_t> told;
    for (const vsf::Finding* f : shown) {
        print_one(out, choice, name, *f, lines, utf8);
        // The summary stands where the fourth would have.
        auto rest = hidden.find(f->code);
        if (rest != hidden.end() && ++told[f->code] == shown_repeats) {
            print_summary(out, f->code, rest->second);
        }
    }
}

}  // namespace vsf_command
