/*
 * Looks up one glyph for each byte, cast to unsigned so 0x80 and above never turn negative.
 */
#include "vsf/decode.h"

#include "textio/text/glyphs.h"

namespace vsf {

std::string decode(std::string_view bytes, bool utf8) {
    std::string shown;
    shown.reserve(bytes.size());
    for (char c : bytes) shown += textio::glyph(static_cast<unsigned char>(c), utf8);
    return shown;
}

}  // namespace vsf
