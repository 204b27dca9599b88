/*
 * Forms a number's digits from right to left in a fixed buffer, and works out the blanks that lead
 * to a tab column.
 */
#include "textio/console/print_forms.h"

#include <algorithm>
#include <cstdlib>

namespace textio {

NumberForm number_form(std::int16_t value) {
    NumberForm form{};
    char* p = form.bytes + sizeof form.bytes;
    *--p = ' ';
    // Widened to int, where the magnitude of -32768 fits.
    int magnitude = std::abs(static_cast<int>(value));
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    *--p = value < 0 ? '-' : ' ';
    form.start = static_cast<std::uint8_t>(p - form.bytes);
    return form;
}

TabMove tab_move(std::int16_t n, int column) {
    // With a width of 80, n = 85 gives column 5; from column 10 that ends the line and writes 4
    // blanks.
    int target = std::max(n - 1, 0) % ScreenModel::width + 1;
    if (column > target) return TabMove{true, target - 1};
    return TabMove{false, target - column};
}

}  // namespace textio
