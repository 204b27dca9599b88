#include "converter/control_line.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "converter/variables.h"
#include "textio/text/numbers.h"
#include "textio/text/strings.h"
#include "textio/text/text_value.h"

namespace converter {

using namespace textio;

namespace {

constexpr std::size_t offset_digits = 6;
using OffsetField = std::array<char, offset_digits>;

// A seventh character would need a negative count of padding zeros.
[[noreturn]] void offset_field_overflows(const Where& where = Where::current()) {
    SiteScope scope(where);
    raise_error(error::illegal_function_call);
}

// The offset's own text (digits, after a minus sign if it has one) zero-padded on the left to
// six characters, written in place.
OffsetField offset_field(std::int32_t offset) {
    OffsetField field;
    field.fill('0');
    // The magnitude is taken unsigned so that -2147483648 has one.
    std::uint32_t magnitude = static_cast<std::uint32_t>(offset);
    if (offset < 0) magnitude = 0u - magnitude;
    std::size_t at = field.size();
    do {
        if (at == 0) offset_field_overflows();
        field[--at] = static_cast<char>('0' + magnitude % 10u);
        magnitude /= 10u;
    } while (magnitude != 0u);
    if (offset < 0) {
        if (at == 0) offset_field_overflows();
        field[--at] = '-';
    }
    return field;
}

// How many decimal digits the bytes begin with.
std::size_t digit_run(std::string_view bytes) {
    std::size_t count = 0;
    while (count < bytes.size() && bytes[count] >= '0' && bytes[count] <= '9') ++count;
    return count;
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

bool is_control_line(std::string_view line) {
    return !line.empty() && line.front() == '!';
}

std::int16_t first_code(const Text& text) {
    StepScope scope(first_code_step);
    if (text.empty()) return 0;
    return char_code(text);
}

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
    std::size_t digits = digit_run(remainder);
    OffsetField field = offset_field(offset);
    return join_texts({line.substr(0, comma), remainder.substr(0, digits), ",",
                       std::string_view(field.data(), field.size()), remainder.substr(digits)});
}

}  // namespace converter
