// Lines cut from a byte source read a block at a time: CR or CR LF ends a line, a lone LF is
// text, NUL is dropped, Ctrl-Z ends the data and stays unread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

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
    bool at_end();
    /// The next line without its terminator into `line`; false when no byte was left.
    bool read_line(std::string& line);
    /// How the line last read ended.
    LineEnd last_end() const { return last_end_; }
    /// Forgets the buffered bytes and leaves the end state, after the source was repositioned.
    void restart();
    /// Bytes read from the source and not yet taken.
    std::size_t buffered() const { return fill_ - index_; }

  private:
    bool refill();
    void append_plain_run(std::string& line);

    BlockSource* source_;
    std::size_t block_;
    std::unique_ptr<unsigned char[]> buffer_;
    std::size_t fill_ = 0;
    std::size_t index_ = 0;
    bool more_data_ = true;
    LineEnd last_end_ = LineEnd::none;
};

}  // namespace textio
