// Control lines: recognising them, their declared length, and their rewritten form.
#pragma once

#include <cstdint>

#include "textio/text.h"

namespace converter {

/// A control line begins with "!".
bool is_control_line(const textio::Text& line);
/// The code of the first byte, 0 for the empty text. Step 1100.
std::int16_t first_code(const textio::Text& text);
/// The number at the start of the text after the comma, as a 16-bit integer.
std::int16_t declared_length(const textio::Text& line, std::int16_t comma);
/// How many blanks lead the length text; rewriting drops them.
std::int16_t leading_blanks(const textio::Text& line, std::int16_t comma);
/// The control line with a comma and the six-digit offset field after its digit run.
textio::Text rewrite_control_line(const textio::Text& line, std::int32_t offset);

}  // namespace converter
