#include "vsf/index.h"

#include "textio/core/errors.h"
#include "textio/text/numbers.h"
#include "textio/text/text_value.h"
#include "vsf/line_cursor.h"

namespace vsf {

namespace {

constexpr std::size_t offset_digits = 6;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t digit_run_end(std::string_view text, std::size_t from) {
    while (from < text.size() && is_digit(text[from])) ++from;
    return from;
}

}  // namespace

const char* terminator_name(Terminator terminator) {
    return terminator == Terminator::cr_lf ? "CRLF" : "CR";
}

std::string_view terminator_bytes(Terminator terminator) {
    return terminator == Terminator::cr_lf ? "\r\n" : "\r";
}

ControlFields split_control_line(std::string_view line) {
    ControlFields fields;
    std::size_t comma = line.find(',');
    fields.name =
        std::string(line.substr(1, comma == std::string_view::npos ? line.npos : comma - 1));
    fields.control_line = std::string(line);
    if (comma == std::string_view::npos) return fields;
    std::size_t run_end = digit_run_end(line, comma + 1);
    std::size_t field_end = run_end + 1 + offset_digits;
    // Exactly six digits: a seventh would belong to no field conversion writes.
    if (run_end >= line.size() || line[run_end] != ',' || line.size() < field_end ||
        digit_run_end(line, run_end + 1) != field_end) {
        return fields;
    }
    fields.has_offset = true;
    fields.start = std::stoi(std::string(line.substr(run_end + 1, offset_digits))) - 1;
    fields.control_line =
        std::string(line.substr(0, run_end)) + std::string(line.substr(field_end));
    return fields;
}

std::optional<std::int16_t> declared_length(std::string_view control_line) {
    std::size_t comma = control_line.find(',');
    std::string_view length_text =
        comma == std::string_view::npos ? std::string_view() : control_line.substr(comma + 1);
    try {
        return textio::to_integer(textio::text_value(textio::Text(length_text)));
    } catch (const textio::RuntimeError&) {
        return std::nullopt;
    }
}

Terminator terminator_of_first_line(const File& file, const Line& first) {
    unsigned char last = 0;
    if (first.end > 0 && file.read_at(first.end - 1, &last, 1) == 1 && last == '\n') {
        return Terminator::cr_lf;
    }
    return Terminator::cr;
}

Index read_index(const File& file) {
    Index index;
    LineCursor cursor(file);
    Line line;
    bool first = true;
    while (true) {
        if (!cursor.next(line)) {
            index.unterminated = true;
            index.body_start = cursor.position();
            return index;
        }
        if (first) index.line_end = terminator_of_first_line(file, line);
        first = false;
        if (line.text.empty() || line.text[0] != '!') break;
        if (index.screens.size() == max_screens) {
            index.excess_line = line.number;
            break;
        }
        Screen screen;
        screen.number = static_cast<int>(index.screens.size()) + 1;
        screen.line_number = line.number;
        screen.fields = split_control_line(line.text);
        screen.lines = declared_length(screen.fields.control_line);
        index.screens.push_back(std::move(screen));
    }
    index.body_start = line.start;
    return index;
}

}  // namespace vsf
