#include "textio/line_reader.h"

#include <array>

#include "textio/errors.h"

namespace textio {

namespace {

constexpr int cr = 13;
constexpr int lf = 10;
constexpr int nul = 0;
constexpr unsigned char ctrl_z = 26;

// The bytes that must be looked at one by one; runs of all others are copied at once.
constexpr std::array<bool, 256> line_specials = [] {
    std::array<bool, 256> specials{};
    specials[cr] = specials[lf] = specials[nul] = specials[ctrl_z] = true;
    return specials;
}();

}  // namespace

LineReader::LineReader(BlockSource& source, std::size_t block)
    : source_(&source), block_(block), buffer_(new unsigned char[block]) {}

// A read of 0 bytes enters the end state and leaves fill count and index as they were.
bool LineReader::refill() {
    std::size_t got = source_->read_block(buffer_.get(), block_);
    if (got == 0) {
        more_data_ = false;
        return false;
    }
    fill_ = got;
    index_ = 0;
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

bool LineReader::at_end() {
    if (next_byte() < 0) return true;
    give_back();
    return false;
}

void LineReader::restart() {
    fill_ = 0;
    index_ = 0;
    more_data_ = true;
}

void LineReader::append_plain_run(std::string& line) {
    const unsigned char* start = buffer_.get() + index_;
    const unsigned char* end = buffer_.get() + fill_;
    const unsigned char* stop = start;
    while (stop != end && !line_specials[*stop]) ++stop;
    auto count = static_cast<std::size_t>(stop - start);
    if (line.size() + count > longest_line) raise_error(error::illegal_function_call);
    line.append(reinterpret_cast<const char*>(start), count);
    index_ += count;
}

bool LineReader::read_line(std::string& line) {
    line.clear();
    int byte = next_byte();
    if (byte < 0) return false;
    bool after_lf = false;
    last_end_ = LineEnd::none;
    for (; byte >= 0; byte = next_byte()) {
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
        if (line.size() == longest_line) raise_error(error::illegal_function_call);
        line.push_back(static_cast<char>(byte));
        if (!line_specials[static_cast<unsigned char>(byte)]) append_plain_run(line);
    }
    return true;
}

}  // namespace textio
