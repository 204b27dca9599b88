#include "textio/text/numbers.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace textio {

namespace {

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

void raise_overflow(Where where) {
    SiteScope scope(where);
    raise_error(error::overflow);
}

}  // namespace textio
