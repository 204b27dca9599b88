#include "textio/text/screen_format.h"

#include <algorithm>
#include <array>

#include "textio/text/numbers.h"
#include "textio/text/strings.h"
#include "textio/text/text_value.h"

namespace textio::screen_format {

namespace {

using Field = std::array<char, offset_digits>;

// A seventh character would need a negative count of padding zeros.
[[noreturn]] void field_overflows(const Where& where = Where::current()) {
    SiteScope scope(where);
    raise_error(error::illegal_function_call);
}

// The offset's own text (digits, after a minus sign if it has one) zero-padded on the left to
// six characters, written in place.
Field field_of(std::int32_t offset) {
    Field field;
    field.fill('0');
    // The magnitude is taken unsigned so that -2147483648 has one.
    std::uint32_t magnitude = static_cast<std::uint32_t>(offset);
    if (offset < 0) magnitude = 0u - magnitude;
    std::size_t at = field.size();
    do {
        if (at == 0) field_overflows();
        field[--at] = static_cast<char>('0' + magnitude % 10u);
        magnitude /= 10u;
    } while (magnitude != 0u);
    if (offset < 0) {
        if (at == 0) field_overflows();
        field[--at] = '-';
    }
    return field;
}

std::size_t digit_run_end(std::string_view bytes, std::size_t from) {
    while (from < bytes.size() && bytes[from] >= '0' && bytes[from] <= '9') ++from;
    return from;
}

// The rest of the line after the comma (empty when the comma ends it).
std::string_view length_text(std::string_view line, std::int16_t comma) {
    std::size_t start = static_cast<std::size_t>(add16(comma, 1)) - 1;
    return line.substr(std::min(start, line.size()));
}

std::size_t blank_run(std::string_view bytes) {
    return std::min(bytes.find_first_not_of(' '), bytes.size());
}

}  // namespace

std::int16_t comma_position(std::string_view line) {
    std::size_t found = line.find(',');
    return found == std::string_view::npos ? std::int16_t{0} : static_cast<std::int16_t>(found + 1);
}

std::int16_t declared_length(std::string_view line, std::int16_t comma) {
    return to_integer(bytes_value(length_text(line, comma)));
}

std::int16_t leading_blanks(std::string_view line, std::int16_t comma) {
    return static_cast<std::int16_t>(blank_run(length_text(line, comma)));
}

Text rewrite_control_line(std::string_view line, std::int32_t offset) {
    std::size_t comma = static_cast<std::size_t>(comma_position(line));
    // After the comma, its leading blanks dropped.
    std::string_view remainder = line.substr(comma);
    remainder.remove_prefix(blank_run(remainder));
    // The digit run stays before the inserted field; everything after it follows the field.
    std::size_t digits = digit_run_end(remainder, 0);
    Field field = field_of(offset);
    return join_texts({line.substr(0, comma), remainder.substr(0, digits), ",",
                       std::string_view(field.data(), field.size()), remainder.substr(digits)});
}

std::optional<OffsetField> find_offset_field(std::string_view line) {
    std::size_t comma = line.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    std::size_t run_end = digit_run_end(line, comma + 1);
    std::size_t field_end = run_end + 1 + offset_digits;
    // Exactly six digits: a seventh would belong to no field conversion writes.
    if (run_end >= line.size() || line[run_end] != ',' || line.size() < field_end ||
        digit_run_end(line, run_end + 1) != field_end) {
        return std::nullopt;
    }
    std::int32_t offset = 0;
    for (char c : line.substr(run_end + 1, offset_digits)) offset = offset * 10 + (c - '0');
    return OffsetField{run_end, field_end, offset};
}

}  // namespace textio::screen_format
