// Numbered text file channels on a DOS-style file system.
#pragma once

#include <cstdint>

#include "textio/text.h"

namespace textio {

void open_input(const Text& name, int channel, const Where& where = Where::current());
void open_output(const Text& name, int channel, const Where& where = Where::current());
/// The next line without its terminator: CR or CR LF ends it; a lone LF is text; NUL is dropped.
Text read_line(int channel, const Where& where = Where::current());
Text read_bytes(int channel, std::int16_t count, const Where& where = Where::current());
bool at_end(int channel, const Where& where = Where::current());
/// 1-based position of the next byte read or written.
std::int32_t position(int channel, const Where& where = Where::current());
void set_position(int channel, std::int32_t byte_position, const Where& where = Where::current());
void write_text(int channel, const Text& text, const Where& where = Where::current());
/// A channel that is not open is ignored.
void close_channel(int channel, const Where& where = Where::current());
void close_all(const Where& where = Where::current());
/// Deletes every ordinary file matching the name; wildcards allowed in its last component.
void delete_file(const Text& name, const Where& where = Where::current());

}  // namespace textio
