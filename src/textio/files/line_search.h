// Finding the bytes that end a run of line text: CR, LF, NUL and Ctrl-Z. Every line of every
// pass is cut with this, so it looks at many bytes at a time.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace textio::line_search {

inline constexpr unsigned char cr = 13;
inline constexpr unsigned char lf = 10;
inline constexpr unsigned char nul = 0;
inline constexpr unsigned char ctrl_z = 26;

/// Bytes a buffer searched here must have readable past its end: a group is read whole even
/// where it runs past the bytes searched, and what it finds there is ignored. As many as a
/// short line's fixed-size copy reads (line_copy).
inline constexpr std::size_t slack = 64;
/// Lines up to this long are copied in one move of this size, which reads and writes past
/// the line's end.
inline constexpr std::size_t line_copy = 64;

inline bool is_special(unsigned char byte) {
    return byte == cr || byte == lf || byte == nul || byte == ctrl_z;
}

#if defined(__SSE2__)

/// Where in sixteen bytes a byte below 32 stands, one bit a byte.
inline unsigned control_bits(const unsigned char* from) {
    const __m128i thirty_ones = _mm_set1_epi8(31);
    __m128i group = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    // A byte is below 32 where 31 taken from it, stopping at 0, leaves 0: the group is read
    // once, where comparing it with its minimum reads it twice.
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_subs_epu8(group, thirty_ones), _mm_setzero_si128())));
}

/// The first CR, LF, NUL or Ctrl-Z in [from, end), or end; 32 bytes are looked at at once, so
/// that most lines take one step.
inline const unsigned char* find_special_by_groups(const unsigned char* from,
                                                   const unsigned char* end) {
    for (; from < end; from += 32) {
        std::uint32_t controls = control_bits(from) | (control_bits(from + 16) << 16);
        for (; controls != 0; controls &= controls - 1) {
            const unsigned char* at = from + std::countr_zero(controls);
            if (at >= end) return end;
            // Other control bytes, a tab among them, are text.
            if (is_special(*at)) return at;
        }
    }
    return end;
}

/// Marks, one bit a byte, where a byte below 32 stands in `count` bytes from `bytes`, into
/// `bits` (bit i % 8 of byte i / 8); whole groups of 64 are marked, so `bytes` must be readable
/// and `bits` writable to the next multiple of 64.
inline void mark_controls(const unsigned char* bytes, std::size_t count, unsigned char* bits) {
    for (std::size_t at = 0; at < count; at += 64) {
        std::uint64_t group = control_bits(bytes + at) | (control_bits(bytes + at + 16) << 16) |
                              (std::uint64_t{control_bits(bytes + at + 32)} << 32) |
                              (std::uint64_t{control_bits(bytes + at + 48)} << 48);
        std::memcpy(bits + at / 8, &group, 8);
    }
}

/// find_special_marked past its usual case: every step, every mark.
[[gnu::noinline]] inline std::size_t find_special_marked_steps(const unsigned char* bytes,
                                                               const unsigned char* bits,
                                                               std::size_t from, std::size_t end) {
    while (from < end) {
        std::uint64_t marks;
        std::memcpy(&marks, bits + from / 8, 8);
        marks >>= from % 8;
        for (; marks != 0; marks &= marks - 1) {
            std::size_t at = from + static_cast<std::size_t>(std::countr_zero(marks));
            if (at >= end) return end;
            // Other control bytes, a tab among them, are text.
            if (is_special(bytes[at])) return at;
        }
        from += 64 - from % 8;
    }
    return end;
}

/// The first CR, LF, NUL or Ctrl-Z in the bytes [from, end) of `bytes`, found through the marks
/// of mark_controls, or end. A step looks at the marks of the next 57 to 64 bytes at once, so
/// that a line of up to 56 bytes is found in one step whatever its length; the usual line, whose
/// first control byte ends it, inline. `bits` must be readable eight bytes past the mark of
/// `end`.
inline std::size_t find_special_marked(const unsigned char* bytes, const unsigned char* bits,
                                       std::size_t from, std::size_t end) {
    std::uint64_t marks;
    std::memcpy(&marks, bits + from / 8, 8);
    marks >>= from % 8;
    if (marks != 0) {
        std::size_t at = from + static_cast<std::size_t>(std::countr_zero(marks));
        if (at < end && is_special(bytes[at])) return at;
    }
    return find_special_marked_steps(bytes, bits, from, end);
}

#endif

/// The first byte below 32 in [from, end), or end. Eight bytes are tested at a time: a byte below
/// 32 sets the high bit of its lane in (word - 32 * ones) & ~word, and no lane before the first
/// such byte is set.
inline const unsigned char* find_control(const unsigned char* from, const unsigned char* end) {
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = 0x8080808080808080ull;
    for (; end - from >= 8; from += 8) {
        std::uint64_t word;
        std::memcpy(&word, from, 8);
        std::uint64_t found = (word - ones * 32) & ~word & highs;
        if (found == 0) continue;
        if constexpr (std::endian::native == std::endian::little) {
            return from + std::countr_zero(found) / 8;
        }
        break;
    }
    while (from != end && *from >= 32) ++from;
    return from;
}

/// The first CR, LF, NUL or Ctrl-Z in [from, end), or end, found eight bytes at a time on any
/// machine; other control bytes are text.
inline const unsigned char* find_special_by_words(const unsigned char* from,
                                                  const unsigned char* end) {
    const unsigned char* at = find_control(from, end);
    while (at != end && !is_special(*at)) at = find_control(at + 1, end);
    return at;
}

/// The first CR, LF, NUL or Ctrl-Z in [from, end), or end.
inline const unsigned char* find_special(const unsigned char* from, const unsigned char* end) {
#if defined(__SSE2__)
    return find_special_by_groups(from, end);
#else
    return find_special_by_words(from, end);
#endif
}

}  // namespace textio::line_search
