// Operations that search, cut, trim and build texts.
#pragma once

#include <cstdint>
#include <string_view>

#include "textio/text/text.h"

namespace textio {

/// Position of the first `pattern` in `text` at or after `start`, or 0. Start below 1: 5.
std::int16_t find_text(std::int16_t start, const Text& text, const Text& pattern,
                       const Where& where = Where::current());
std::int16_t find_text(const Text& text, const Text& pattern,
                       const Where& where = Where::current());
/// The first n bytes. n below 0: 5.
Text left_text(const Text& text, std::int16_t n, const Where& where = Where::current());
/// Up to n bytes from `start`; without n the rest of the text. n below 0: 5, then start below 1: 5.
Text mid_text(const Text& text, std::int16_t start, std::int16_t n,
              const Where& where = Where::current());
Text mid_text(const Text& text, std::int16_t start, const Where& where = Where::current());
/// The bytes without their trailing blanks (the byte 32 only), for a caller that writes them out
/// at once and makes no text of them. Inline: the first pass trims every line.
inline std::string_view without_trailing_blanks(std::string_view bytes) {
    std::size_t end = bytes.size();
    while (end != 0 && bytes[end - 1] == ' ') --end;
    return bytes.substr(0, end);
}
/// One byte of that code. Outside 0 to 255: 5.
Text code_char(std::int16_t code, const Where& where = Where::current());

/// The byte with a to z as A to Z, every other byte as it is: how DOS names and the command
/// tail are upper-cased (bytes from 128 up are left alone).
inline char upper_case(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string upper_case(std::string_view bytes);

}  // namespace textio
