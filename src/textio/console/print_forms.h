// Where printed items go on a line: the fit rule, the number form and tab_to's target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "textio/console/screen.h"

namespace textio {

/// Sign or blank, the digits, one blank: " 5 ", "-3 ". Held in place: progress rows print one
/// for every line of every pass.
struct NumberForm {
    char bytes[8];
    std::uint8_t start;
    std::string_view view() const { return std::string_view(bytes + start, sizeof bytes - start); }
};
NumberForm number_form(std::int16_t value);

/// Whether an item of `length` characters at `column` has to start on the next line: it does
/// not fit in the columns left (from the column to the last one, negative on a long redirected
/// line) and the column is not already 1.
inline bool starts_new_line(std::size_t length, int column) {
    long left = ScreenModel::width + 1 - column;
    return column != 1 && static_cast<long>(length) > left;
}

/// What tab_to(n) does from `column`: end the line first or not, then write `blanks` blanks.
struct TabMove {
    bool end_line;
    int blanks;
};
TabMove tab_move(std::int16_t n, int column);

}  // namespace textio
