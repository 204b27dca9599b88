#include "textio/print_forms.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "textio/screen.h"

namespace textio {

NumberForm number_form(std::int16_t value) {
    NumberForm form{};
    char* p = form.bytes + sizeof form.bytes;
    *--p = ' ';
    int magnitude = std::abs(static_cast<int>(value));
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    *--p = value < 0 ? '-' : ' ';
    form.start = static_cast<std::uint8_t>(p - form.bytes);
    return form;
}

std::string_view CounterForm::of(std::int16_t value) {
    if (value_ >= 0 && value_ < INT16_MAX && value == value_ + 1) {
        // The last digit is followed by the closing blank; a carry out of the first digit takes
        // the place of the leading blank, and a new leading blank goes before it.
        std::size_t at = sizeof form_.bytes - 2;
        while (form_.bytes[at] == '9') form_.bytes[at--] = '0';
        if (form_.bytes[at] == ' ') {
            form_.bytes[at] = '1';
            form_.bytes[--form_.start] = ' ';
        } else {
            ++form_.bytes[at];
        }
    } else if (value != value_) {
        form_ = number_form(value);
    }
    value_ = value;
    return form_.view();
}

TabMove tab_move(std::int16_t n, int column) {
    int target = std::max(n - 1, 0) % ScreenModel::width + 1;
    if (column > target) return TabMove{true, target - 1};
    return TabMove{false, target - column};
}

}  // namespace textio
