#include "textio/files/line_reader.h"

#include <algorithm>
#include <cstring>

#include "textio/core/errors.h"

namespace textio {

namespace {

using line_search::cr;
using line_search::ctrl_z;
using line_search::find_special;
using line_search::lf;
using line_search::nul;

// Where take_line puts a line's bytes: kept in a string, or only counted.
struct KeptLine {
    std::string& line;
    std::size_t size() const { return line.size(); }
    void append(const unsigned char* bytes, std::size_t count) {
        line.append(reinterpret_cast<const char*>(bytes), count);
    }
};
struct CountedLine {
    std::size_t length = 0;
    std::size_t size() const { return length; }
    void append(const unsigned char*, std::size_t count) { length += count; }
};

}  // namespace

// Room for two blocks: the bytes of one not yet taken and the next one after them.
LineReader::LineReader(BlockSource& source, std::size_t block)
    : source_(&source),
      block_(std::min(block, largest_block)),
      buffer_(new unsigned char[2 * block_ + line_search::slack]()),
      // Marked to the next 64 bytes past the buffer's fill and read eight bytes further.
      marks_(new unsigned char[(2 * block_ + line_search::slack) / 8 + 16]()) {}

void LineReader::mark_buffer() {
#if defined(__SSE2__)
    line_search::mark_controls(buffer_.get(), fill_, marks_.get());
#endif
}

// A read of 0 bytes enters the end state and leaves fill count and index as they were.
bool LineReader::refill() {
    if (source_ended_) {
        more_data_ = false;
        return false;
    }
    std::size_t got = source_->read_block(buffer_.get(), block_);
    if (got == 0) {
        more_data_ = false;
        return false;
    }
    fill_ = got;
    index_ = 0;
    mark_buffer();
    return true;
}

int LineReader::next_byte() {
    if (!more_data_) return -1;
    if (index_ == fill_ && !refill()) return -1;
    unsigned char byte = buffer_[index_++];
    if (byte == ctrl_z) {
        --index_;
        more_data_ = false;
        return -1;
    }
    return byte;
}

bool LineReader::at_end_by_reading() {
    if (next_byte() < 0) return true;
    give_back();
    return false;
}

void LineReader::restart() {
    fill_ = 0;
    index_ = 0;
    more_data_ = true;
    source_ended_ = false;
}

// For a line that runs past the block: the bytes not yet taken go to the front and the next
// block is read after them, so that the line lies whole in the buffer. Only where the line
// rules would read that block anyway: the waiting bytes are text, or text and a CR at the
// block's end. False when nothing was read, or the source had no more.
bool LineReader::join_next_block() {
    if (!more_data_) return false;
    std::size_t waiting = fill_ - index_;
    if (waiting >= block_) return false;
    unsigned char* run = buffer_.get() + index_;
    const unsigned char* end = buffer_.get() + fill_;
    const unsigned char* stop = find_special_from(index_);
    if (stop != end && (*stop != cr || stop + 1 != end)) return false;
    if (waiting <= line_search::line_copy && index_ >= line_search::line_copy) {
        // A short rest, the usual one: one move of a fixed size, which the slack takes.
        std::memcpy(buffer_.get(), run, line_search::line_copy);
    } else {
        std::memmove(buffer_.get(), run, waiting);
    }
    fill_ = waiting;
    index_ = 0;
    std::size_t got = source_->read_block(buffer_.get() + waiting, block_);
    if (got == 0) {
        mark_buffer();
        // The waiting bytes are still to be taken; the end state comes after them.
        if (waiting == 0) {
            more_data_ = false;
        } else {
            source_ended_ = true;
        }
        return false;
    }
    fill_ = waiting + got;
    mark_buffer();
    return true;
}

// Runs of text are found in the buffer and taken at once; only the bytes that end them are
// looked at one by one.
template <typename Sink>
bool LineReader::take_line(Sink& sink) {
    if (at_end()) return false;
    bool after_lf = false;
    last_end_ = LineEnd::none;
    while (more_data_ && (index_ != fill_ || refill())) {
        const unsigned char* run = buffer_.get() + index_;
        const unsigned char* stop = find_special(run, buffer_.get() + fill_);
        std::size_t count = static_cast<std::size_t>(stop - run);
        if (count != 0) {
            // A text byte past the longest line fails before it is taken.
            if (sink.size() + count > longest_line) raise_error(error::illegal_function_call);
            sink.append(run, count);
            index_ += count;
            after_lf = false;
            if (index_ == fill_) continue;
        }
        unsigned char byte = *stop;
        if (byte == ctrl_z) {
            more_data_ = false;
            break;
        }
        ++index_;
        if (byte == cr && !after_lf) {
            // The LF of a CR LF may stand in the next block.
            int next = next_byte();
            if (next >= 0 && next != lf) give_back();
            last_end_ = next == lf ? LineEnd::cr_lf : LineEnd::cr;
            break;
        }
        // A CR straight after an LF is text; every byte but LF clears the flag.
        after_lf = byte == lf;
        if (byte == nul) continue;
        if (sink.size() == longest_line) raise_error(error::illegal_function_call);
        sink.append(stop, 1);
    }
    return true;
}

bool LineReader::next_line_past_buffer(std::string_view& line) {
    if (next_line_joined(line)) return true;
    if (!read_line(spare_)) return false;
    // Readable past its end, as a line in the block buffer is.
    spare_.reserve(spare_.size() + line_search::line_copy);
    line = spare_;
    return true;
}

bool LineReader::read_line(std::string& line) {
    line.clear();
    KeptLine kept{line};
    return take_line(kept);
}

bool LineReader::skip_line() {
    std::string_view line;
    if (next_line_in_buffer(line)) return true;
    if (next_line_joined(line)) return true;
    CountedLine counted;
    return take_line(counted);
}

}  // namespace textio
