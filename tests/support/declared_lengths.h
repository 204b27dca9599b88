// Length texts, as they follow the comma of a control line, and the screen lengths they
// declare: the number at the start, rounded half to even, in any of the number forms.
#pragma once

#include <cstdint>

namespace test_support {

struct DeclaredLength {
    const char* text;
    std::int16_t length;
};

inline constexpr DeclaredLength declared_lengths[] = {
    {" 3.5", 4},   {" 2.5", 2}, {" 0.4", 0}, {"", 0},
    {" &H10", 16}, {"1 2", 12}, {"+3", 3},   {"3 lines", 3},
};

/// Beyond 16 bits: reading it raises 6.
inline constexpr const char* overflowing_length = " 40000";

}  // namespace test_support
