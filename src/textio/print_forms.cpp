#include "textio/print_forms.h"

#include <algorithm>
#include <cstdlib>

namespace textio {

namespace {

constexpr int width = 80;

}  // namespace

std::string number_form(std::int16_t value) {
    // Sign, at most five digits and the blank fit the string's own storage: no allocation.
    char form[8];
    char* end = form + sizeof form;
    char* p = end;
    *--p = ' ';
    int magnitude = std::abs(static_cast<int>(value));
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    *--p = value < 0 ? '-' : ' ';
    return std::string(p, end);
}

bool starts_new_line(std::size_t length, int column) {
    long left = (width + 1) - column;
    return column != 1 && static_cast<long>(length) > left;
}

TabMove tab_move(std::int16_t n, int column) {
    int target = std::max(n - 1, 0) % width + 1;
    if (column > target) return TabMove{true, target - 1};
    return TabMove{false, target - column};
}

}  // namespace textio
