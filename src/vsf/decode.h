// Screen bytes as the DOS code page shows them, for a terminal or a JSON document.
#pragma once

#include <string>
#include <string_view>

namespace vsf {

/// Each byte as the console's glyph: UTF-8 pictures, or ASCII with "?" where `utf8` is false.
std::string decode(std::string_view bytes, bool utf8);

}  // namespace vsf
