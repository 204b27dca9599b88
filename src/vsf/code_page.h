// Screen files in code page 437 as UTF-8 text and back, through the glyphs the console shows,
// so that a Linux editor can change them and velpanel still gets the bytes it expects.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vsf {

/// The character decode writes for a byte: the console's glyph, and NUL, which the console
/// shows as a blank, as U+2400 so that it stays apart from the blank.
std::string_view decoded_glyph(unsigned char byte);
/// The byte whose decoded glyph is `character`; empty where there is none.
std::optional<unsigned char> byte_of_glyph(char32_t character);

/// Bytes as UTF-8 text: CR LF kept, every other byte (a lone CR or LF too) as its glyph.
std::string decode_text(std::string_view bytes);

/// One UTF-8 character read from the front of `text`: its value and length, or a length of 0
/// where the bytes are not UTF-8 (a stray, overlong or cut sequence, a surrogate).
struct CodePoint {
    char32_t value = 0;
    std::size_t length = 0;
};
CodePoint next_code_point(std::string_view text);

/// Why a text does not encode: where (line and column in characters, from 1) and what.
struct Refusal {
    std::int64_t line = 0;
    std::int64_t column = 0;
    std::string message;  ///< "U+20AC € at 3:17 has no code page 437 byte"
};

struct Encoded {
    std::string bytes;
    std::optional<Refusal> refusal;  ///< set when the text does not encode; bytes are then cut
};

/// UTF-8 text as code page 437 bytes, CR LF or LF line ends in, CR LF out.
Encoded encode_text(std::string_view text);
/// The characters of one line, which holds no line end, as line `line` of a text.
Encoded encode_line(std::string_view text, std::int64_t line);

}  // namespace vsf
