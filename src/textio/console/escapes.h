// Every escape sequence the program sends to a terminal, in one place.
//
//   CUP     ESC [ row ; column H   cursor position (1-based)              renderer, park
//           ESC [ H                home, before erasing the display       renderer
//   ED      ESC [ 2 J              erase the whole display                renderer (full frame)
//   ED      ESC [ J                erase from the cursor to the end       line echo
//   EL      ESC [ K                erase to the end of the line           renderer
//   CUU     ESC [ n A              cursor up n rows                       line echo
//   CUF     ESC [ n C              cursor right n columns                 line echo
//   DECSTBM ESC [ 1 ; 24 r         scroll region rows 1 to 24, so row 25 never scrolls
//           ESC [ r                the whole screen again (short window, park)
//   DECTCEM ESC [ ? 25 l / h       hide the cursor while drawing, show it again
// Plain control bytes besides: CR, LF (at the foot of the scroll region it scrolls rows 1 to
// 24), BEL for the bell, and BS for the echo on a terminal that cannot address the cursor,
// which gets no escape sequence at all. The normal screen is used, never the alternate one, so
// the last screen stays visible after the program ends.
#pragma once

#include <string>
#include <string_view>

namespace textio::escape {

constexpr std::string_view erase_display = "\x1b[2J";
constexpr std::string_view erase_below = "\x1b[J";
constexpr std::string_view erase_line_end = "\x1b[K";
constexpr std::string_view home = "\x1b[H";
constexpr std::string_view window_region = "\x1b[1;24r";
constexpr std::string_view whole_region = "\x1b[r";
constexpr std::string_view hide_cursor = "\x1b[?25l";
constexpr std::string_view show_cursor = "\x1b[?25h";

inline void cursor_to(std::string& out, int row, int column) {
    out += "\x1b[";
    out += std::to_string(row);
    out += ';';
    out += std::to_string(column);
    out += 'H';
}

/// CUU or CUF by `count`; nothing for a count of 0.
inline void cursor_up(std::string& out, int count) {
    if (count > 0) out += "\x1b[" + std::to_string(count) + 'A';
}
inline void cursor_right(std::string& out, int count) {
    if (count > 0) out += "\x1b[" + std::to_string(count) + 'C';
}

}  // namespace textio::escape
