// Control lines: recognising them, their declared length, and their rewritten form. All of them
// read the line's bytes where they lie; only the rewritten line is made a text.
#pragma once

#include <cstdint>
#include <string_view>

#include "textio/text/text.h"

namespace converter {

/// A control line begins with "!".
bool is_control_line(std::string_view line);
/// The code of the first byte, 0 for the empty text. Step 1100.
std::int16_t first_code(const textio::Text& text);
/// The 1-based position of the line's first comma, 0 if it has none.
std::int16_t comma_position(std::string_view line);
/// The number at the start of the text after the comma, as a 16-bit integer.
std::int16_t declared_length(std::string_view line, std::int16_t comma);
/// How many blanks lead the length text; rewriting drops them.
std::int16_t leading_blanks(std::string_view line, std::int16_t comma);
/// The control line with a comma and the six-digit offset field after its digit run.
textio::Text rewrite_control_line(std::string_view line, std::int32_t offset);

}  // namespace converter
