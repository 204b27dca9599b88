// Lines cut from a byte source read a block at a time: CR or CR LF ends a line, a lone LF is
// text, NUL is dropped, Ctrl-Z ends the data and stays unread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "textio/files/line_search.h"

namespace textio {

/// Where a LineReader's bytes come from. May throw; the reader passes the exception on.
class BlockSource {
  public:
    /// Up to `capacity` bytes into `into`; 0 at the end of the data.
    virtual std::size_t read_block(unsigned char* into, std::size_t capacity) = 0;

  protected:
    ~BlockSource() = default;
};

/// How a line read ended: at a CR, at a CR LF, or at the end of the data or a Ctrl-Z.
enum class LineEnd { cr, cr_lf, none };

/// The block buffer and end state of sequential reading, and the line rules over it.
class LineReader {
  public:
    static constexpr std::size_t default_block = 512;
    /// The longest line; a longer one raises 5.
    static constexpr std::size_t longest_line = 32766;
    /// The largest block read at once; a larger one asked for is read in blocks of this size.
    /// Two of them hold no line whole, with its CR and the byte after, that is longer than the
    /// longest line, so a line found whole in the buffer never needs its length tested.
    static constexpr std::size_t largest_block = (longest_line + 2) / 2;

    explicit LineReader(BlockSource& source, std::size_t block = default_block);
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    /// The next byte, or -1 at the end of the data or at a Ctrl-Z; either enters the end state.
    int next_byte();
    /// Puts the byte last taken back, to be taken again.
    void give_back() { --index_; }
    /// Whether no byte is left; takes none.
    bool at_end() {
        // Inline for the usual case, a byte other than Ctrl-Z waiting in the buffer.
        if (has_byte_waiting()) return false;
        return at_end_by_reading();
    }
    /// Whether a byte other than Ctrl-Z waits in the buffer: not at the end, known without a
    /// read.
    bool has_byte_waiting() const {
        return more_data_ && index_ != fill_ && buffer_[index_] != line_search::ctrl_z;
    }
    /// next_line for a line that lies whole in the buffer, with the byte after its CR (readable
    /// as next_line's line is): never
    /// reads and never raises. False, with nothing taken, for any other line, an over-long one
    /// included. Inline: nearly every line is one of these.
    bool next_line_in_buffer(std::string_view& line) {
        if (!more_data_) return false;
        const unsigned char* run = buffer_.get() + index_;
        const unsigned char* end = buffer_.get() + fill_;
        const unsigned char* stop = find_special_from(index_);
        // An empty buffer or none found: stop is end.
        if (stop + 1 >= end || *stop != line_search::cr) return false;
        line = std::string_view(reinterpret_cast<const char*>(run),
                                static_cast<std::size_t>(stop - run));
        // As next_byte takes the byte after the CR: an LF is the terminator's, a Ctrl-Z ends
        // the data.
        const unsigned char* next = stop + 1;
        if (*next == line_search::lf) {
            index_ = static_cast<std::size_t>(next + 1 - buffer_.get());
            last_end_ = LineEnd::cr_lf;
            return true;
        }
        index_ = static_cast<std::size_t>(next - buffer_.get());
        last_end_ = LineEnd::cr;
        if (*next == line_search::ctrl_z) more_data_ = false;
        return true;
    }
    /// next_line_in_buffer for a caller whose own call just found no line whole in the buffer:
    /// the bytes waiting are joined with the next block where the line rules read it anyway
    /// (a line across two blocks), and the line taken from there. False, with nothing taken but
    /// that block read, for any other line.
    bool next_line_joined(std::string_view& line) {
        return join_next_block() && next_line_in_buffer(line);
    }
    /// The next line without its terminator into `line`; false when no byte was left.
    bool read_line(std::string& line);
    /// The next line as read_line reads it, in place in the block buffer where it lies there
    /// whole, otherwise in a buffer of the reader's: valid up to the next read, and readable
    /// line_search::line_copy bytes from its start (what lies past its end is no part of it).
    /// False when no byte was left. Inline for a line whole in the buffer.
    bool next_line(std::string_view& line) {
        return next_line_in_buffer(line) || next_line_past_buffer(line);
    }
    /// Passes over the next line as read_line reads it, 5 for an over-long one included, without
    /// keeping its bytes; false when no byte was left.
    bool skip_line();
    /// How the line last read or passed over ended.
    LineEnd last_end() const { return last_end_; }
    /// Forgets the buffered bytes and leaves the end state, after the source was repositioned.
    void restart();
    /// Bytes read from the source and not yet taken.
    std::size_t buffered() const { return fill_ - index_; }

  private:
    // The first CR, LF, NUL or Ctrl-Z among the bytes waiting from `from`, or the buffer's end.
    const unsigned char* find_special_from(std::size_t from) const {
#if defined(__SSE2__)
        return buffer_.get() +
               line_search::find_special_marked(buffer_.get(), marks_.get(), from, fill_);
#else
        return line_search::find_special(buffer_.get() + from, buffer_.get() + fill_);
#endif
    }
    // The control bytes of the buffer's first fill_ bytes marked, after bytes came in.
    void mark_buffer();
    // next_line for a line not whole in the buffer.
    bool next_line_past_buffer(std::string_view& line);
    bool at_end_by_reading();
    bool refill();
    bool join_next_block();
    template <typename Sink>
    bool take_line(Sink& sink);

    BlockSource* source_;
    std::size_t block_;
    std::unique_ptr<unsigned char[]> buffer_;
    // Where the buffer holds a byte below 32, a bit a byte: the lines are cut through these, so
    // that the bytes of each are looked at once a block rather than once a line.
    std::unique_ptr<unsigned char[]> marks_;
    std::size_t fill_ = 0;
    std::size_t index_ = 0;
    bool more_data_ = true;
    // The source gave its end to join_next_block while bytes were still waiting: the next
    // refill finds the end without asking again.
    bool source_ended_ = false;
    LineEnd last_end_ = LineEnd::none;
    std::string spare_;
};

}  // namespace textio
