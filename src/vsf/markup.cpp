#include "vsf/markup.h"

#include "vsf/code_page.h"
#include "vsf/decode.h"

namespace vsf {

namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";

}  // namespace

std::string escape_markup(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

std::string document_text(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        CodePoint c = next_code_point(bytes.substr(at));
        // U+FFFE and U+FFFF are no characters of XML: their bytes count as not UTF-8.
        bool invalid = c.length == 0 || c.value == 0xFFFE || c.value == 0xFFFF;
        // Nor are the controls (C0, DEL and C1): one replacement for each, whatever its length.
        bool control = c.value < 0x20 || (c.value >= 0x7F && c.value <= 0x9F);
        if (invalid || control) {
            text += replacement;
            at += invalid ? 1 : c.length;
        } else {
            text.append(bytes.substr(at, c.length));
            at += c.length;
        }
    }
    return escape_markup(text);
}

std::string markup_glyphs(std::string_view bytes) {
    return escape_markup(decode(bytes, true));
}

}  // namespace vsf
