// Reading, writing and positioning on open channels, numbered as the program numbers its files.
#pragma once

#include <cstdint>

#include "textio/text.h"

namespace textio {

/// The next line without its terminator: CR or CR LF ends it; a lone LF is text; NUL is dropped.
Text read_line(int channel, const Where& where = Where::current());
Text read_bytes(int channel, std::int16_t count, const Where& where = Where::current());
bool at_end(int channel, const Where& where = Where::current());
/// 1-based position of the next byte read or written.
std::int32_t position(int channel, const Where& where = Where::current());
void set_position(int channel, std::int32_t byte_position, const Where& where = Where::current());
void write_text(int channel, const Text& text, const Where& where = Where::current());

}  // namespace textio
