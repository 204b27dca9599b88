/*
 * Searches, cuts and builds texts by 1-based 16-bit positions, which become 0-based offsets into a
 * string_view. The functions that take a where open a SiteScope with it and raise an error for a
 * count, start or code out of range. A start past the end is no error: it gives 0 or an empty
 * text. Cuts are made on views, and bytes are copied only when the resulting Text is built.
 */
#include "textio/text/strings.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace textio {

namespace {

constexpr char blank = ' ';

// Callers rule out a negative n first, since -1 would become a huge size.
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
    // For "BC" in "ABCABC" from 3, last is 4 and from is 2; the match at offset 4 returns 5.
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
    // substr stops at the end, so an n beyond the length gives the whole text.
    return Text(text.view().substr(0, count_of(n)));
}

Text mid_text(const Text& text, std::int16_t start, std::int16_t n, const Where& where) {
    SiteScope scope(where);
    // The count is tested first: a negative count fails even when the start lies beyond the end.
    if (n < 0) raise_error(error::illegal_function_call);
    if (start < 1) raise_error(error::illegal_function_call);
    // substr throws for an offset past the end, so such a start is answered before the cut.
    if (start > text.length()) return Text();
    return Text(text.view().substr(count_of(start) - 1, count_of(n)));
}

Text mid_text(const Text& text, std::int16_t start, const Where& where) {
    SiteScope scope(where);
    if (start < 1) raise_error(error::illegal_function_call);
    if (start > text.length()) return Text();
    return Text(text.view().substr(count_of(start) - 1));
}

Text code_char(std::int16_t code, const Where& where) {
    SiteScope scope(where);
    if (code < 0 || code > 255) raise_error(error::illegal_function_call);
    const char byte = static_cast<char>(static_cast<unsigned char>(code));
    // The explicit length of 1 lets code 0 make a one-byte text.
    return Text(std::string_view(&byte, 1));
}

std::string upper_case(std::string_view bytes) {
    std::string upper(bytes);
    for (char& c : upper) c = upper_case(c);
    return upper;
}

}  // namespace textio
