#include "textio/numbers.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace textio {

namespace {

// The wider result is checked against the narrow type before it is cut down, so nothing wraps.
template <typename Narrow, typename Wide>
Narrow fitted(Wide result) {
    if (result < std::numeric_limits<Narrow>::min() ||
        result > std::numeric_limits<Narrow>::max()) {
        raise_error(error::overflow);
    }
    return static_cast<Narrow>(result);
}

// Nearest integer, halves to the even one; exact for every double since x - floor(x) is.
double round_half_even(double value) {
    double below = std::floor(value);
    double fraction = value - below;
    if (fraction > 0.5) return below + 1.0;
    if (fraction < 0.5) return below;
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

}  // namespace

std::int16_t to_integer(double value, const Where& where) {
    SiteScope scope(where);
    double rounded = round_half_even(value);
    // Written so that NaN fails too, and tested before the conversion, which must not overflow.
    if (!(rounded >= -32768.0 && rounded <= 32767.0)) raise_error(error::overflow);
    return static_cast<std::int16_t>(rounded);
}

std::int16_t add16(std::int16_t a, std::int16_t b, const Where& where) {
    SiteScope scope(where);
    return fitted<std::int16_t>(std::int32_t{a} + std::int32_t{b});
}

std::int16_t sub16(std::int16_t a, std::int16_t b, const Where& where) {
    SiteScope scope(where);
    return fitted<std::int16_t>(std::int32_t{a} - std::int32_t{b});
}

std::int16_t mul16(std::int16_t a, std::int16_t b, const Where& where) {
    SiteScope scope(where);
    return fitted<std::int16_t>(std::int32_t{a} * std::int32_t{b});
}

std::int32_t add32(std::int32_t a, std::int32_t b, const Where& where) {
    SiteScope scope(where);
    return fitted<std::int32_t>(std::int64_t{a} + std::int64_t{b});
}

std::int32_t sub32(std::int32_t a, std::int32_t b, const Where& where) {
    SiteScope scope(where);
    return fitted<std::int32_t>(std::int64_t{a} - std::int64_t{b});
}

}  // namespace textio
