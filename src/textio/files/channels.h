// Reading, writing and positioning on open channels, numbered as the program numbers its files.
#pragma once

#include <cstdint>
#include <string_view>

#include "textio/files/channel_table.h"
#include "textio/text/short_copy.h"
#include "textio/text/text.h"

namespace textio {

// The full forms of the operations below whose usual case is inline: every check, error and
// block transfer is theirs.
std::string_view next_line_checked(int channel, const Where& where);
void skip_line_checked(int channel, const Where& where);
bool at_end_checked(int channel, const Where& where);
void write_line_checked(int channel, std::string_view line, std::string_view terminator,
                        const Where& where);

/// The channel open under this number in this mode, or null; the full form then tells why not.
inline Channel* channel_in_mode(int number, ChannelMode mode) {
    Channel* channel = find_channel(number);
    return channel != nullptr && channel->mode == mode ? channel : nullptr;
}

/// The next line without its terminator: CR or CR LF ends it; a lone LF is text; NUL is dropped.
Text read_line(int channel, const Where& where = Where::current());
/// read_line for a caller that does not keep the line: its bytes stay valid up to the next
/// read of the channel, and no text is made of them. Inline for a line whole in the buffer.
inline std::string_view next_line(int channel, const Where& where = Where::current()) {
    std::string_view line;
    Channel* in = channel_in_mode(channel, ChannelMode::input);
    if (in != nullptr && in->reader.next_line_in_buffer(line)) return line;
    return next_line_checked(channel, where);
}
/// read_line for a caller that only counts lines: the same errors, no bytes kept.
inline void skip_line(int channel, const Where& where = Where::current()) {
    std::string_view line;
    Channel* in = channel_in_mode(channel, ChannelMode::input);
    if (in != nullptr && in->reader.next_line_in_buffer(line)) return;
    skip_line_checked(channel, where);
}
Text read_bytes(int channel, std::int16_t count, const Where& where = Where::current());
/// Inline while a byte waits in the buffer.
inline bool at_end(int channel, const Where& where = Where::current()) {
    Channel* in = channel_in_mode(channel, ChannelMode::input);
    if (in != nullptr && in->reader.has_byte_waiting()) return false;
    return at_end_checked(channel, where);
}
/// 1-based position of the next byte read or written.
std::int32_t position(int channel, const Where& where = Where::current());
void set_position(int channel, std::int32_t byte_position, const Where& where = Where::current());
void write_text(int channel, const Text& text, const Where& where = Where::current());
/// write_text(channel, line + terminator) without making the joined text: the same bytes, and 5
/// before any of them is written when together they pass 32767 bytes. Inline while both fit
/// the block with room to spare (so far below 32767 bytes).
inline void write_line(int channel, std::string_view line, const Text& terminator,
                       const Where& where = Where::current()) {
    std::string_view end = terminator.view();
    Channel* out = channel_in_mode(channel, ChannelMode::output);
    if (out != nullptr && line.size() + end.size() < block_size - out->index) {
        unsigned char* at = out->buffer.data() + out->index;
        copy_short(at, line.data(), line.size());
        at += line.size();
        // The terminator's few bytes one by one, cheaper than a copy call.
        for (char c : end) *at++ = static_cast<unsigned char>(c);
        out->index = static_cast<std::uint16_t>(out->index + line.size() + end.size());
        return;
    }
    write_line_checked(channel, line, end, where);
}

}  // namespace textio
