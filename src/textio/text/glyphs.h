// How a screen byte looks on a real terminal: the PC console character set (code page 437)
// in UTF-8, or plain ASCII where the terminal's locale is not UTF-8.
#pragma once

#include <string_view>

namespace textio {

/// The bytes that show screen byte `c` as one terminal column; never a control character.
std::string_view glyph(unsigned char c, bool utf8);

/// Whether the locale the environment names (LC_ALL, LC_CTYPE, LANG) uses UTF-8.
bool locale_is_utf8();

}  // namespace textio
