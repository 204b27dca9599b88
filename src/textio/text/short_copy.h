// Copying the short runs of bytes that every line and progress row is made of.
#pragma once

#include <cstddef>
#include <cstring>

namespace textio {

/// std::memcpy, with runs of 16 to 64 bytes copied as two or four copies of sixteen, the later
/// ones overlapping the earlier: copies of a fixed size are made inline, where a call would cost
/// more than the copy itself.
inline void copy_short(void* to, const void* from, std::size_t count) {
    auto* into = static_cast<unsigned char*>(to);
    const auto* bytes = static_cast<const unsigned char*>(from);
    if (count >= 16 && count <= 32) {
        std::memcpy(into, bytes, 16);
        std::memcpy(into + count - 16, bytes + count - 16, 16);
    } else if (count > 32 && count <= 64) {
        std::memcpy(into, bytes, 16);
        std::memcpy(into + 16, bytes + 16, 16);
        std::memcpy(into + count - 32, bytes + count - 32, 16);
        std::memcpy(into + count - 16, bytes + count - 16, 16);
    } else {
        std::memcpy(into, bytes, count);
    }
}

}  // namespace textio
