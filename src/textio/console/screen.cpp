/*
 * Turns printed bytes into changes of cells, cursor and counters, all in memory. Control codes
 * with a case in write_char act on the cursor, the window or the bell; other bytes, including the
 * remaining codes below 32, become glyphs. Wrapping is late: filling column 80 leaves the column
 * at 81, and only the next glyph calls end_line, so exactly 80 characters on row 24 do not scroll
 * yet.
 */
#include "textio/console/screen.h"

#include <algorithm>
#include <cstring>

namespace textio {

namespace {

constexpr unsigned char blank = ' ';

}  // namespace

ScreenModel::ScreenModel() {
    cells_.fill(blank);
}

std::string ScreenModel::row_text(int row) const {
    const unsigned char* start = &cells_[index(row, 1)];
    return std::string(reinterpret_cast<const char*>(start), width);
}

void ScreenModel::write_char(unsigned char c) {
    switch (c) {
        case 7:
            bell();
            return;
        case 9:
            tab();
            return;
        case 10:
        case 13:
            end_line();
            return;
        case 11:
            set_cursor(1, 1);
            return;
        case 12:
            clear_window();
            return;
        case 28:
            move_cursor(0, 1);
            return;
        case 29:
            move_cursor(0, -1);
            return;
        case 30:
            move_cursor(-1, 0);
            return;
        case 31:
            move_cursor(1, 0);
            return;
        default:
            put_glyph(c);
    }
}

void ScreenModel::write_text(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (static_cast<unsigned char>(text[i]) < 32) {
            write_char(static_cast<unsigned char>(text[i++]));
            continue;
        }
        // Wrapping first leaves room for at least one byte, so each pass makes progress; at column
        // 81 room would be 0 and the loop would never end.
        if (column_ > width) end_line();
        std::size_t room = static_cast<std::size_t>(width - column_ + 1);
        std::size_t run = 0;
        while (run < room && i + run < text.size() &&
               static_cast<unsigned char>(text[i + run]) >= 32) {
            ++run;
        }
        std::memcpy(&cells_[static_cast<std::size_t>(index(row_, column_))], text.data() + i, run);
        column_ += static_cast<int>(run);
        i += run;
    }
}

void ScreenModel::put_glyph(unsigned char c) {
    if (column_ > width) end_line();
    set_cell(row_, column_, c);
    ++column_;
}

void ScreenModel::end_line() {
    column_ = 1;
    // Row 25 also scrolls the window and goes back to row 24, since there is no row below it.
    if (row_ >= window_rows) {
        scroll_window();
        row_ = window_rows;
    } else {
        ++row_;
    }
}

void ScreenModel::clear() {
    cells_.fill(blank);
    set_cursor(1, 1);
}

void ScreenModel::clear_window() {
    // Stops after 24 * 80 cells, so row 25 keeps its text.
    std::fill(cells_.begin(), cells_.begin() + window_rows * width, blank);
    set_cursor(1, 1);
}

void ScreenModel::set_cursor(int row, int column) {
    row_ = std::clamp(row, 1, height);
    column_ = std::clamp(column, 1, width + 1);
}

void ScreenModel::scroll_window() {
    // Source and target overlap, hence memmove.
    std::memmove(&cells_[0], &cells_[width], (window_rows - 1) * width);
    std::fill_n(&cells_[index(window_rows, 1)], width, blank);
    ++scrolls_;
}

// Blanks up to the next tab stop (9, 17, ... 81), always at least one.
void ScreenModel::tab() {
    // From column 9 this writes eight blanks and stops at 17; from 81 the first blank wraps, and
    // the rest run to column 9 of the next row.
    do {
        put_glyph(blank);
    } while ((column_ - 1) % 8 != 0);
}

// The cursor keys' codes move within the screen; down stops at the foot of the text window, and
// the visible cursor of a full row is in column 80.
void ScreenModel::move_cursor(int d_row, int d_column) {
    // A pending wrap counts as column 80, so a left move from 81 lands on 79.
    int column = std::min(column_, width) + d_column;
    int row = row_ + d_row;
    // Row 25 is exempt, or moving down there would pull the cursor up to 24.
    if (d_row > 0 && row_ <= window_rows) row = std::min(row, window_rows);
    column_ = std::clamp(column, 1, width);
    row_ = std::clamp(row, 1, height);
}

}  // namespace textio
