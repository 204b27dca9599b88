// What a conversion of given source bytes must end in: its exit status and, when it succeeds,
// the exact target file. Built from the file formats alone, apart from reading the declared
// length's number, for which it asks the library's own number reader.
#pragma once

#include <string>
#include <vector>

#include "support/line_model.h"
#include "textio/text/numbers.h"
#include "textio/text/text_value.h"

namespace fuzz_model {

struct Outcome {
    int status;          // 0 converted, 1 malformed screen file, 2 fatal error report
    std::string target;  // for status 0
};

namespace detail {

using test_support::Line;
using test_support::LineReader;
using test_support::lines_of;

inline std::string trim_right(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

inline std::size_t leading_blanks(const std::string& text) {
    std::size_t n = 0;
    while (n < text.size() && text[n] == ' ') ++n;
    return n;
}

// The declared length, or nullopt where reading it raises a run-time error.
inline std::optional<int> declared_length(const std::string& length_text) {
    try {
        return textio::to_integer(textio::text_value(textio::Text(length_text)));
    } catch (const textio::RuntimeError&) {
        return std::nullopt;
    }
}

inline std::optional<std::string> rewritten(const std::string& line, long offset) {
    std::size_t comma = line.find(',');
    std::string rest = line.substr(comma + 1);
    rest.erase(0, leading_blanks(rest));
    std::size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
    std::string field = std::to_string(offset);
    if (field.size() > 6) return std::nullopt;
    return line.substr(0, comma + 1) + rest.substr(0, digits) + "," +
           std::string(6 - field.size(), '0') + field + rest.substr(digits);
}

}  // namespace detail

inline Outcome expected_conversion(const std::string& source) {
    using namespace detail;
    std::vector<Line> source_lines = lines_of(source);
    if (source_lines.empty()) return {2, ""};
    // The first line's last byte tells the terminator.
    LineReader first{source};
    first.read_line();
    std::string terminator = source[first.next - 1] == '\n' ? "\r\n" : "\r";

    std::string work;
    for (const auto& line : source_lines) work += trim_right(line.text) + terminator;
    std::vector<Line> lines = lines_of(work);

    // The control lines.
    std::vector<int> lengths;
    long dropped = 0;
    std::size_t i = 0;
    for (;; ++i) {
        if (i >= lines.size()) return {2, ""};
        const std::string& text = lines[i].text;
        if (text.empty() || text[0] != '!') break;
        if (i + 1 > 1000) return {1, ""};
        std::size_t comma = text.find(',');
        if (comma == std::string::npos) return {1, ""};
        auto length = declared_length(text.substr(comma + 1));
        if (!length) return {2, ""};
        if (*length < 1) return {1, ""};
        lengths.push_back(*length);
        dropped += static_cast<long>(leading_blanks(text.substr(comma + 1)));
    }
    std::size_t control_lines = i;
    if (control_lines == 0) return {1, ""};

    // The blocks.
    std::vector<std::size_t> block_start;
    std::size_t next = control_lines + 1;
    for (std::size_t s = 0; s < control_lines; ++s) {
        block_start.push_back(next);
        for (int j = 0; j < lengths[s]; ++j) {
            if (next >= lines.size()) return {1, ""};
            ++next;
        }
        if (next < lines.size() && s + 1 < control_lines) ++next;
    }

    // Offsets count work file positions plus the control lines' growth.
    long growth = 7 * static_cast<long>(control_lines) - dropped;
    Outcome outcome{0, ""};
    for (std::size_t n = 0; n < control_lines; ++n) {
        long offset = static_cast<long>(lines[block_start[n]].start) + 1 + growth;
        auto line = rewritten(lines[n].text, offset);
        if (!line) return {2, ""};
        outcome.target += *line + terminator;
    }
    for (std::size_t n = control_lines; n < next; ++n) outcome.target += lines[n].text + terminator;
    return outcome;
}

}  // namespace fuzz_model
