/*
 * Turns code page 437 bytes into UTF-8 text and back. Decoding writes the glyph of each byte and
 * passes CR LF pairs through. Encoding splits the text at LF, reads each line character by
 * character, looks up the byte for each and writes CR LF for each line end. It stops at the first
 * character that cannot be encoded and returns a refusal with its place, beside the bytes made so
 * far.
 */
#include "vsf/code_page.h"

#include <array>
#include <cstdio>
#include <map>

#include "textio/text/glyphs.h"

namespace vsf {

namespace {

constexpr std::string_view nul_glyph = "\u2400";

// Picks the shortest UTF-8 form by range: the lead byte takes the top bits and each following byte
// six more. U+20AC falls in the three-byte range and gives E2 82 AC. The value must be a valid
// code point; nothing here tests it.
std::string utf8_of(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// Built once from the glyphs themselves, so that the two directions cannot disagree.
const std::map<char32_t, unsigned char>& glyph_bytes() {
    // Filled on the first call and shared from then on. emplace keeps an entry that is already
    // there, so if two bytes had the same glyph, the lower byte would be the one found.
    static const std::map<char32_t, unsigned char> bytes = [] {
        std::map<char32_t, unsigned char> table;
        for (int b = 0; b < 256; ++b) {
            unsigned char byte = static_cast<unsigned char>(b);
            table.emplace(next_code_point(decoded_glyph(byte)).value, byte);
        }
        return table;
    }();
    return bytes;
}

std::string unicode_name(char32_t c) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
    return name;
}

std::string place(std::int64_t line, std::int64_t column) {
    return std::to_string(line) + ":" + std::to_string(column);
}

// Reads the refused character a second time to tell the causes apart: bytes that are not UTF-8, a
// control character, or a character without a byte. `at` must lie inside the text, as the first
// case shows the byte found there.
Refusal refusal(std::string_view text, std::size_t at, std::int64_t line, std::int64_t column) {
    CodePoint c = next_code_point(text.substr(at));
    std::string where = " at " + place(line, column);
    if (c.length == 0) {
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(text[at]));
        return {line, column, std::string("byte ") + byte + where + " is not UTF-8"};
    }
    // A control character has a glyph that encodes to the same byte, so the message can name what
    // to write instead.
    if (c.value < 0x20 || c.value == 0x7F) {
        unsigned char b = static_cast<unsigned char>(c.value);
        return {line, column,
                unicode_name(c.value) + where + " is a control character: write " +
                    std::string(decoded_glyph(b)) + " for byte " + std::to_string(b)};
    }
    return {line, column,
            unicode_name(c.value) + " " + utf8_of(c.value) + where + " has no code page 437 byte"};
}

}  // namespace

std::string_view decoded_glyph(unsigned char byte) {
    return byte == 0 ? nul_glyph : textio::glyph(byte, true);
}

std::optional<unsigned char> byte_of_glyph(char32_t character) {
    // Control characters are no glyph: a tab typed in an editor is not the byte that shows ○.
    if (character < 0x20 || character == 0x7F) return std::nullopt;
    const auto& table = glyph_bytes();
    auto found = table.find(character);
    if (found == table.end()) return std::nullopt;
    return found->second;
}

std::string decode_text(std::string_view bytes) {
    std::string text;
    // A first guess at the size: a glyph outside ASCII takes two or more bytes in UTF-8, and the
    // string grows if there are many.
    text.reserve(bytes.size() + bytes.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Only the pair is a line end. CR CR LF therefore becomes the glyph of CR followed by a
        // line end.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            text += "\r\n";
            ++i;
            continue;
        }
        text += decoded_glyph(static_cast<unsigned char>(bytes[i]));
    }
    return text;
}

CodePoint next_code_point(std::string_view text) {
    if (text.empty()) return {};
    unsigned char lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) return {lead, 1};
    // The lead byte tells the length. 0x80 to 0xBF only continue a sequence, so they get 0 here
    // and are refused as a start.
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || text.size() < length) return {};
    // Strips the length bits from the lead: the mask is 0x1F, 0x0F or 0x07 for two, three or four
    // bytes. E2 82 AC starts with 2 and grows to 0x82, then 0x20AC.
    char32_t value = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        unsigned char next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) return {};
        value = (value << 6) | (next & 0x3F);
    }
    // The smallest value that needs each length, indexed by that length. C0 80 would give 0, which
    // is below 0x80 and so overlong.
    static constexpr std::array<char32_t, 5> least = {0, 0, 0x80, 0x800, 0x10000};
    if (value < least[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return {};
    }
    return {value, length};
}

Encoded encode_line(std::string_view text, std::int64_t line) {
    Encoded out;
    out.bytes.reserve(text.size());
    std::int64_t column = 1;
    // `at` counts bytes and `column` characters, so the place in a refusal is right after
    // multi-byte characters too.
    for (std::size_t at = 0; at < text.size(); ++column) {
        CodePoint c = next_code_point(text.substr(at));
        std::optional<unsigned char> byte = c.length == 0 ? std::nullopt : byte_of_glyph(c.value);
        if (!byte) {
            out.refusal = refusal(text, at, line, column);
            return out;
        }
        // The glyphs of CR and LF side by side are the bytes that end a line: decode never
        // writes them so, and a file cannot hold them as text.
        if (*byte == '\n' && !out.bytes.empty() && out.bytes.back() == '\r') {
            // The CR is already in the output and the LF is the current character, so the place
            // reported is one column back, at the first of the two.
            out.refusal = Refusal{line, column - 1,
                                  "♪◙ at " + place(line, column - 1) +
                                      " are the bytes CR LF, which end a line: end it there"};
            return out;
        }
        out.bytes += static_cast<char>(*byte);
        at += c.length;
    }
    return out;
}

Encoded encode_text(std::string_view text) {
    Encoded out;
    out.bytes.reserve(text.size());
    std::int64_t line = 1;
    while (!text.empty()) {
        std::size_t lf = text.find('\n');
        std::string_view body = text.substr(0, lf);
        bool ended = lf != std::string_view::npos;
        // Only a CR directly before the LF belongs to the line end. A CR anywhere else stays in
        // the line and is refused as a control character.
        if (ended && !body.empty() && body.back() == '\r') body.remove_suffix(1);
        Encoded encoded = encode_line(body, line);
        out.bytes += encoded.bytes;
        if (encoded.refusal) {
            out.refusal = encoded.refusal;
            return out;
        }
        // A last line without a line end gets none: "a\nb" becomes a, CR LF, b. Text that ends in
        // LF leaves nothing over, so no empty line is added.
        if (!ended) break;
        out.bytes += "\r\n";
        text.remove_prefix(lf + 1);
        ++line;
    }
    return out;
}

}  // namespace vsf
