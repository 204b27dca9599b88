// Text made safe for HTML and XML documents: every screen byte as its code page glyph, markup
// characters as entities, and names that need not be UTF-8 made so.
#pragma once

#include <string>
#include <string_view>

namespace vsf {

/// `text` (UTF-8) with &, <, > and " as entities.
std::string escape_markup(std::string_view text);

/// Bytes as UTF-8 for a document, escaped for markup: valid sequences kept, any other byte and
/// every control character as U+FFFD.
std::string document_text(std::string_view bytes);

/// Screen bytes as their glyphs, escaped for markup.
std::string markup_glyphs(std::string_view bytes);

}  // namespace vsf
