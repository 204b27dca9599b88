// Reading, writing and positioning on open channels, numbered as the program numbers its files.
#pragma once

#include <cstdint>
#include <string_view>

#include "textio/text.h"

namespace textio {

/// The next line without its terminator: CR or CR LF ends it; a lone LF is text; NUL is dropped.
Text read_line(int channel, const Where& where = Where::current());
/// read_line for a caller that does not keep the line: its bytes stay valid up to the next
/// read of the channel, and no text is made of them.
std::string_view next_line(int channel, const Where& where = Where::current());
/// read_line for a caller that only counts lines: the same errors, no bytes kept.
void skip_line(int channel, const Where& where = Where::current());
Text read_bytes(int channel, std::int16_t count, const Where& where = Where::current());
bool at_end(int channel, const Where& where = Where::current());
/// 1-based position of the next byte read or written.
std::int32_t position(int channel, const Where& where = Where::current());
void set_position(int channel, std::int32_t byte_position, const Where& where = Where::current());
void write_text(int channel, const Text& text, const Where& where = Where::current());
/// write_text(channel, line + terminator) without making the joined text: the same bytes, and 5
/// before any of them is written when together they pass 32767 bytes.
void write_line(int channel, std::string_view line, const Text& terminator,
                const Where& where = Where::current());

}  // namespace textio
