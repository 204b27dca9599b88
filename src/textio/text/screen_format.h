// The screen file's and the VSF file's rules, in one place: the converter writes by them and vsf
// reads by them. (The fuzzers' model keeps its own copy on purpose: it is the oracle.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "textio/core/errors.h"
#include "textio/text/text.h"

namespace textio::screen_format {

/// The offset field that conversion inserts after a control line's digit run: six digits.
inline constexpr std::size_t offset_digits = 6;
/// The largest offset the field can hold.
inline constexpr std::int32_t largest_offset = 999999;
/// What rewriting adds to a control line: a comma and the field (less the blanks it drops).
inline constexpr std::int32_t rewrite_growth = 1 + static_cast<std::int32_t>(offset_digits);
/// The most control lines, and so screens, that a screen file may declare.
inline constexpr std::int16_t max_control_lines = 1000;
/// The most lines a screen file may have: the converter counts them in 16 bits.
inline constexpr std::int64_t max_lines = 32767;
/// A carried line longer than this is warned about: it does not fit the screen's row.
inline constexpr std::size_t long_line_column = 80;

/// A control line begins with "!".
inline bool is_control_line(std::string_view line) {
    return !line.empty() && line.front() == '!';
}
/// The 1-based position of the line's first comma, 0 if it has none.
std::int16_t comma_position(std::string_view line);
/// The number at the start of the text after the comma, as a 16-bit integer (6 when it does not
/// fit).
std::int16_t declared_length(std::string_view line, std::int16_t comma);
/// How many blanks lead the length text; rewriting drops them.
std::int16_t leading_blanks(std::string_view line, std::int16_t comma);

/// The control line with a comma and the six-digit offset field after its digit run (5 when the
/// offset's text needs more than six characters).
Text rewrite_control_line(std::string_view line, std::int32_t offset);

/// Where a rewritten control line holds its offset field: the inverse of the rewrite.
struct OffsetField {
    std::size_t digit_run_end;  ///< the "," before the field stands here
    std::size_t field_end;      ///< the rest of the screen file's control line starts here
    std::int32_t offset;        ///< the field's value: the screen's 1-based byte position
};
/// The field after the digit run that follows the first comma: "," and exactly six digits.
std::optional<OffsetField> find_offset_field(std::string_view line);

}  // namespace textio::screen_format
