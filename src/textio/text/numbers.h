// Integer conversion and the integer arithmetic that must not wrap.
#pragma once

#include <cstdint>
#include <limits>

#include "textio/text/text.h"

namespace textio {

/// Rounded half to even; outside -32768 to 32767: 6.
std::int16_t to_integer(double value, const Where& where = Where::current());

/// Raises 6 at `where`: a result that does not fit.
[[noreturn]] void raise_overflow(Where where);

/// The wider result checked against the narrow type before it is cut down, so nothing wraps.
/// Inline: the counters of every pass go through here once a line. The call site is passed by
/// value, in registers, so that it is made only on the way to the error.
template <typename Narrow, typename Wide>
Narrow fitted(Wide result, Where where) {
    if (result < std::numeric_limits<Narrow>::min() ||
        result > std::numeric_limits<Narrow>::max()) {
        raise_overflow(where);
    }
    return static_cast<Narrow>(result);
}

/// 16-bit and 32-bit sums and products that raise 6 where the result does not fit.
inline std::int16_t add16(std::int16_t a, std::int16_t b, Where where = Where::current()) {
    return fitted<std::int16_t>(std::int32_t{a} + std::int32_t{b}, where);
}
inline std::int16_t sub16(std::int16_t a, std::int16_t b, Where where = Where::current()) {
    return fitted<std::int16_t>(std::int32_t{a} - std::int32_t{b}, where);
}
inline std::int32_t add32(std::int32_t a, std::int32_t b, Where where = Where::current()) {
    return fitted<std::int32_t>(std::int64_t{a} + std::int64_t{b}, where);
}
inline std::int32_t sub32(std::int32_t a, std::int32_t b, Where where = Where::current()) {
    return fitted<std::int32_t>(std::int64_t{a} - std::int64_t{b}, where);
}

}  // namespace textio
