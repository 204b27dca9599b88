#include "textio/print_forms.h"

#include <algorithm>
#include <cstdlib>

namespace textio {

namespace {

constexpr int width = 80;

}  // namespace

std::string number_form(std::int16_t value) {
    int v = value;
    std::string form(1, v < 0 ? '-' : ' ');
    form += std::to_string(std::abs(v));
    form += ' ';
    return form;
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
