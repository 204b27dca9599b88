#include "textio/text/strings.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace textio {

namespace {

constexpr char blank = ' ';

std::size_t count_of(std::int16_t n) {
    return static_cast<std::size_t>(n);
}

}  // namespace

std::int16_t find_text(std::int16_t start, const Text& text, const Text& pattern,
                       const Where& where) {
    SiteScope scope(where);
    if (start < 1) raise_error(error::illegal_function_call);
    if (text.empty()) return 0;
    if (pattern.empty()) return start <= text.length() ? start : std::int16_t{0};
    if (pattern.length() > text.length()) return 0;
    // Candidates run from the start to the last place where the whole pattern still fits.
    std::size_t last = count_of(text.length()) - count_of(pattern.length());
    std::size_t from = count_of(start) - 1;
    if (from > last) return 0;
    std::size_t found = text.view().find(pattern.view(), from);
    if (found == std::string_view::npos) return 0;
    return static_cast<std::int16_t>(found + 1);
}

std::int16_t find_text(const Text& text, const Text& pattern, const Where& where) {
    SiteScope scope(where);
    return find_text(1, text, pattern, where);
}

Text left_text(const Text& text, std::int16_t n, const Where& where) {
    SiteScope scope(where);
    if (n < 0) raise_error(error::illegal_function_call);
    return Text(text.view().substr(0, count_of(n)));
}

Text mid_text(const Text& text, std::int16_t start, std::int16_t n, const Where& where) {
    SiteScope scope(where);
    // The count is tested first: a negative count fails even when the start lies beyond the end.
    if (n < 0) raise_error(error::illegal_function_call);
    if (start < 1) raise_error(error::illegal_function_call);
    if (start > text.length()) return Text();
    return Text(text.view().substr(count_of(start) - 1, count_of(n)));
}

Text mid_text(const Text& text, std::int16_t start, const Where& where) {
    SiteScope scope(where);
    if (start < 1) raise_error(error::illegal_function_call);
    if (start > text.length()) return Text();
    return Text(text.view().substr(count_of(start) - 1));
}

Text trim_left(const Text& text, const Where& where) {
    SiteScope scope(where);
    std::string_view bytes = text.view();
    std::size_t first = bytes.find_first_not_of(blank);
    if (first == std::string_view::npos) return Text();
    return Text(bytes.substr(first));
}

Text trim_right(const Text& text, const Where& where) {
    SiteScope scope(where);
    return Text(without_trailing_blanks(text.view()));
}

Text number_text(std::int32_t value, const Where& where) {
    SiteScope scope(where);
    // The magnitude is taken unsigned so that -2147483648 has one.
    std::uint32_t magnitude = static_cast<std::uint32_t>(value);
    if (value < 0) magnitude = 0u - magnitude;
    char digits[11];
    std::size_t at = sizeof digits;
    do {
        digits[--at] = static_cast<char>('0' + magnitude % 10u);
        magnitude /= 10u;
    } while (magnitude != 0u);
    digits[--at] = value < 0 ? '-' : blank;
    return Text(std::string_view(digits + at, sizeof digits - at));
}

Text repeat_char(std::int16_t n, const Text& text, const Where& where) {
    SiteScope scope(where);
    // The text is tested first: an empty text fails even for a count of 0.
    if (text.empty()) raise_error(error::illegal_function_call);
    if (n == 0) return Text();
    if (n < 0) raise_error(error::illegal_function_call);
    return Text(std::string(count_of(n), static_cast<char>(text.at(1))));
}

std::int16_t char_code(const Text& text, const Where& where) {
    SiteScope scope(where);
    if (text.empty()) raise_error(error::illegal_function_call);
    return static_cast<std::int16_t>(text.at(1));
}

Text code_char(std::int16_t code, const Where& where) {
    SiteScope scope(where);
    if (code < 0 || code > 255) raise_error(error::illegal_function_call);
    const char byte = static_cast<char>(static_cast<unsigned char>(code));
    return Text(std::string_view(&byte, 1));
}

}  // namespace textio
