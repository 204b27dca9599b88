// Integer conversion and the integer arithmetic that must not wrap.
#pragma once

#include <cstdint>

#include "textio/text.h"

namespace textio {

/// Rounded half to even; outside -32768 to 32767: 6.
std::int16_t to_integer(double value, const Where& where = Where::current());

/// 16-bit and 32-bit sums and products that raise 6 where the result does not fit.
std::int16_t add16(std::int16_t a, std::int16_t b, const Where& where = Where::current());
std::int16_t sub16(std::int16_t a, std::int16_t b, const Where& where = Where::current());
std::int16_t mul16(std::int16_t a, std::int16_t b, const Where& where = Where::current());
std::int32_t add32(std::int32_t a, std::int32_t b, const Where& where = Where::current());
std::int32_t sub32(std::int32_t a, std::int32_t b, const Where& where = Where::current());

}  // namespace textio
