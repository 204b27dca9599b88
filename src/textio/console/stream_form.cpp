#include "textio/console/stream_form.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace textio {

namespace {

// True when a byte below 14 (tab, line feed, carriage return and the like) occurs; eight bytes
// are tested at a time, since every progress text passes through here.
bool has_control_bytes(std::string_view text) {
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = 0x8080808080808080ull;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        if (((word - ones * 14) & ~word & highs) != 0) return true;
    }
    for (; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) < 14) return true;
    }
    return false;
}

}  // namespace

void StreamForm::advance(unsigned char c) {
    if (c == '\t') {
        column_ += 8 - (column_ - 1) % 8;
    } else if (c == '\r' || c == '\n') {
        // Whatever shows the output starts a new line there.
        column_ = 1;
    } else {
        ++column_;
    }
}

void StreamForm::write_char(unsigned char c) {
    const char byte = static_cast<char>(c);
    append(std::string_view(&byte, 1));
    advance(c);
}

void StreamForm::write_text(std::string_view text) {
    append(text);
    if (!has_control_bytes(text)) {
        column_ += static_cast<int>(text.size());
        return;
    }
    for (char ch : text) advance(static_cast<unsigned char>(ch));
}

void StreamForm::grow(std::size_t more) {
    room_.grow_to(std::max(2 * room_.size(), pending_size_ + more), pending_size_);
}

}  // namespace textio
