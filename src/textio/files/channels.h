// Reading, writing and positioning on open channels, numbered as the program numbers its files.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "textio/files/channel.h"
#include "textio/text/short_copy.h"
#include "textio/text/text.h"

namespace textio {

namespace detail {

// The full forms of the line operations, with every check, error and block transfer: the
// operations below on a number, and those of the line handles past their usual case. Those the
// handles call take the call site by value, in registers, so that the usual case does not make
// it in memory first (write_line's arguments would not fit the registers).
std::string_view next_line(int channel, Where where);
void skip_line(int channel, Where where);
bool at_end(int channel, Where where);
void write_line(int channel, std::string_view line, std::string_view terminator,
                const Where& where);

/// The handles' way past a block's end, a line across two blocks taken at once; otherwise the
/// full forms above.
std::string_view next_line_across(LineReader& reader, int channel, Where where);
void skip_line_across(LineReader& reader, int channel, Where where);
/// After a short line was copied past the block's end: the full block written out, the
/// `spill` bytes past it moved to the block's start.
void write_block_and_spill(Channel& out, std::size_t spill, Where where);

/// The reader of the channel open for input under this number, or null.
LineReader* input_reader(int channel);
/// The channel open for output under this number, or null.
Channel* output_record(int channel);

}  // namespace detail

/// The next line without its terminator: CR or CR LF ends it; a lone LF is text; NUL is dropped.
Text read_line(int channel, const Where& where = Where::current());
/// read_line for a caller that does not keep the line: its bytes stay valid up to the next
/// read of the channel, and no text is made of them.
inline std::string_view next_line(int channel, const Where& where = Where::current()) {
    return detail::next_line(channel, where);
}
/// read_line for a caller that only counts lines: the same errors, no bytes kept.
inline void skip_line(int channel, const Where& where = Where::current()) {
    detail::skip_line(channel, where);
}
Text read_bytes(int channel, std::int16_t count, const Where& where = Where::current());
inline bool at_end(int channel, const Where& where = Where::current()) {
    return detail::at_end(channel, where);
}
/// 1-based position of the next byte read or written.
std::int32_t position(int channel, const Where& where = Where::current());
void set_position(int channel, std::int32_t byte_position, const Where& where = Where::current());
void write_text(int channel, const Text& text, const Where& where = Where::current());
/// write_text(channel, line + terminator) without making the joined text: the same bytes, and 5
/// before any of them is written when together they pass 32767 bytes.
inline void write_line(int channel, std::string_view line, const Text& terminator,
                       const Where& where = Where::current()) {
    detail::write_line(channel, line, terminator.view(), where);
}

/// The lines of one channel for a loop over many: the channel is looked up once, when the
/// handle is made, and each operation is the one of the same name on the number, with its
/// bytes, errors and call site. Inline for a line whole in the buffer. Made while the channel
/// is open, used while it stays so.
class InputLines {
  public:
    explicit InputLines(int channel) : channel_(channel), reader_(detail::input_reader(channel)) {}

    std::string_view next_line(Where where = Where::current()) {
        std::string_view line;
        if (reader_ == nullptr) return detail::next_line(channel_, where);
        if (reader_->next_line_in_buffer(line)) return line;
        return detail::next_line_across(*reader_, channel_, where);
    }
    void skip_line(Where where = Where::current()) {
        std::string_view line;
        if (reader_ == nullptr) return detail::skip_line(channel_, where);
        if (reader_->next_line_in_buffer(line)) return;
        detail::skip_line_across(*reader_, channel_, where);
    }
    /// Inline while a byte waits in the buffer.
    bool at_end(Where where = Where::current()) {
        if (reader_ != nullptr && reader_->has_byte_waiting()) return false;
        return detail::at_end(channel_, where);
    }

  private:
    int channel_;
    LineReader* reader_;  // null when the channel was not open for input
};

/// write_line on one channel with one terminator, for a loop over many lines: looked up once,
/// as InputLines is. Inline while the line and terminator fit the block with room to spare.
class OutputLines {
  public:
    OutputLines(int channel, const Text& terminator)
        : channel_(channel), out_(detail::output_record(channel)), end_(terminator.view()) {
        // A longer terminator always takes the full form.
        if (end_.empty() || end_.size() > end_bytes_.size()) out_ = nullptr;
        if (out_ != nullptr) end_.copy(end_bytes_.data(), end_.size());
    }

    void write_line(std::string_view line, Where where = Where::current()) {
        std::size_t size = line.size() + end_.size();
        // The terminator's two bytes are stored whole: the room to spare takes the second.
        if (out_ != nullptr && size < block_size - out_->index) {
            unsigned char* at = out_->buffer.data() + out_->index;
            copy_short(at, line.data(), line.size());
            std::memcpy(at + line.size(), end_bytes_.data(), end_bytes_.size());
            out_->index = static_cast<std::uint16_t>(out_->index + size);
            return;
        }
        detail::write_line(channel_, line, end_, where);
    }
    /// write_line for a line a channel's reader returned, or the start of one, whose bytes are
    /// readable line_search::line_copy bytes from its start: a short one is copied in one move
    /// of that size.
    /// A line that runs past the block is copied whole too, and the block written out from
    /// there.
    void write_read_line(std::string_view line, Where where = Where::current()) {
        if (out_ == nullptr || line.size() > line_search::line_copy) {
            return write_line(line, where);
        }
        std::size_t size = line.size() + end_.size();
        unsigned char* at = out_->buffer.data() + out_->index;
        std::memcpy(at, line.data(), line_search::line_copy);
        std::memcpy(at + line.size(), end_bytes_.data(), end_bytes_.size());
        if (size < block_size - out_->index) {
            out_->index = static_cast<std::uint16_t>(out_->index + size);
            return;
        }
        std::size_t spill = out_->index + size - block_size;
        out_->index = block_size;
        detail::write_block_and_spill(*out_, spill, where);
    }

  private:
    int channel_;
    Channel* out_;  // null when the channel was not open for output, or for a long terminator
    std::string_view end_;  // the terminator's bytes, in the text given
    std::array<char, 2> end_bytes_{};
};

}  // namespace textio
