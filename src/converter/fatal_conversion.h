// Fatal conversion errors: a malformed screen file stops the conversion with its own message.
#pragma once

#include <cstdint>

namespace converter {

enum class FormatFault {
    missing_comma,
    invalid_length,
    no_control_lines,
    unexpected_end,
    too_many_control_lines
};

/// Ends the progress row, writes the message for the line, closes every file, deletes the work
/// file and ends the program.
[[noreturn]] void fatal_conversion_error(FormatFault fault, std::int16_t line);

}  // namespace converter
