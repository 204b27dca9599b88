// Lines cut from a byte source read a block at a time: CR or CR LF ends a line, a lone LF is
// text, NUL is dropped, Ctrl-Z ends the data and stays unread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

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
        return more_data_ && index_ != fill_ && buffer_[index_] != ctrl_z;
    }
    /// next_line for a line that lies whole in the buffer, with the byte after its CR: never
    /// reads and never raises. False, with nothing taken, for any other line.
    bool next_line_in_buffer(std::string_view& line);
    /// The next line without its terminator into `line`; false when no byte was left.
    bool read_line(std::string& line);
    /// The next line as read_line reads it, in place in the block buffer where it lies there
    /// whole, otherwise in a buffer of the reader's: valid up to the next read. False when no
    /// byte was left.
    bool next_line(std::string_view& line);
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
    static constexpr unsigned char ctrl_z = 26;
    bool at_end_by_reading();
    bool refill();
    template <typename Sink>
    bool take_line(Sink& sink);

    BlockSource* source_;
    std::size_t block_;
    std::unique_ptr<unsigned char[]> buffer_;
    std::size_t fill_ = 0;
    std::size_t index_ = 0;
    bool more_data_ = true;
    LineEnd last_end_ = LineEnd::none;
    std::string spare_;
};

}  // namespace textio
