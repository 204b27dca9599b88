#include "converter/control_line.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "converter/variables.h"
#include "textio/numbers.h"
#include "textio/strings.h"
#include "textio/text_value.h"

namespace converter {

using namespace textio;

namespace {

constexpr std::int16_t offset_digits = 6;

// Six decimal digits, zero-padded; seven digits make the count of zeros negative, which fails.
Text offset_field(std::int32_t offset) {
    Text offset_text = trim_left(number_text(offset));
    return repeat_char(sub16(offset_digits, offset_text.length()), "0") + offset_text;
}

// How many decimal digits the bytes begin with.
std::size_t digit_run(std::string_view bytes) {
    std::size_t count = 0;
    while (count < bytes.size() && bytes[count] >= '0' && bytes[count] <= '9') ++count;
    return count;
}

}  // namespace

bool is_control_line(const Text& line) {
    return left_text(line, 1) == "!";
}

std::int16_t first_code(const Text& text) {
    StepScope scope(first_code_step);
    if (text.empty()) return 0;
    return char_code(text);
}

std::int16_t declared_length(const Text& line, std::int16_t comma) {
    return to_integer(text_value(mid_text(line, add16(comma, 1))));
}

std::int16_t leading_blanks(const Text& line, std::int16_t comma) {
    Text length_text = mid_text(line, add16(comma, 1));
    return sub16(length_text.length(), trim_left(length_text).length());
}

Text rewrite_control_line(const Text& line, std::int32_t offset) {
    std::int16_t comma = find_text(line, ",");
    std::string_view bytes = line.view();
    // After the comma, its leading blanks dropped.
    std::string_view remainder = bytes.substr(static_cast<std::size_t>(comma));
    remainder.remove_prefix(std::min(remainder.find_first_not_of(' '), remainder.size()));
    // The digit run stays before the inserted field; everything after it follows the field.
    std::size_t digits = digit_run(remainder);
    std::string kept(bytes.substr(0, static_cast<std::size_t>(comma)));
    kept.append(remainder.substr(0, digits));
    return Text(kept) + "," + offset_field(offset) + Text(remainder.substr(digits));
}

}  // namespace converter
