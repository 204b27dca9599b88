#include "textio/echo_view.h"

#include <algorithm>

#include "textio/glyphs.h"
#include "textio/terminal.h"

namespace textio {

namespace {

constexpr int width = ScreenModel::width;

void append_move(std::string& out, int count, char final) {
    if (count <= 0) return;
    out += "\x1b[" + std::to_string(count) + final;
}

}  // namespace

ScreenEcho::ScreenEcho(ScreenModel& screen)
    : screen_(screen), first_offset_(screen.column() - 1), rows_{screen.row()} {}

ScreenEcho::Place ScreenEcho::place_of(std::size_t index) {
    std::size_t offset = static_cast<std::size_t>(first_offset_) + index;
    std::size_t piece = offset / width;
    while (rows_.size() <= piece) {
        int last = rows_.back();
        if (last < ScreenModel::window_rows) {
            rows_.push_back(last + 1);
            continue;
        }
        // The foot of the text window (or row 25, which stays): scroll and go on from row 24.
        screen_.scroll_window();
        for (int& row : rows_) {
            if (row <= ScreenModel::window_rows) --row;
        }
        rows_.push_back(ScreenModel::window_rows);
    }
    return Place{rows_[piece], static_cast<int>(offset % width) + 1};
}

// After the last character: column 81 of its row when that row is full, as after printing.
ScreenEcho::Place ScreenEcho::end_place() {
    if (shown_ == 0) return Place{rows_.front(), first_offset_ + 1};
    Place last = place_of(shown_ - 1);
    return Place{last.row, last.column + 1};
}

void ScreenEcho::show(std::string_view line, std::size_t position) {
    std::size_t old_length = shown_;
    for (std::size_t i = 0; i < std::max(line.size(), old_length); ++i) {
        Place p = place_of(i);
        unsigned char c = i < line.size() ? static_cast<unsigned char>(line[i]) : ' ';
        // A row scrolled off the top is gone; so is the part of the line that stood there.
        if (p.row >= 1) screen_.set_cell(p.row, p.column, c);
    }
    shown_ = line.size();
    Place cursor = position < line.size() ? place_of(position) : end_place();
    screen_.set_cursor(std::max(cursor.row, 1), cursor.column);
}

void ScreenEcho::to_end() {
    Place cursor = end_place();
    screen_.set_cursor(std::max(cursor.row, 1), cursor.column);
}

void ScreenEcho::write(std::string_view text) {
    for (char c : text) screen_.write_char(static_cast<unsigned char>(c));
}

TerminalLineEcho::TerminalLineEcho(int fd, int columns, bool utf8)
    : fd_(fd), columns_(std::max(columns, 1)), utf8_(utf8) {}

// Up to the echo's first row, erase from there, write the line, then back to the cursor's place.
// Erasing before writing keeps a character in the last column from being erased with the rest.
std::string TerminalLineEcho::compose(std::string_view line, std::size_t position) {
    std::string out;
    append_move(out, cursor_row_, 'A');
    out += "\r\x1b[J";
    for (char c : line) out += glyph(static_cast<unsigned char>(c), utf8_);
    std::size_t w = static_cast<std::size_t>(columns_);
    // A full last row leaves the terminal's cursor in its last column, on that row.
    int end_row = line.empty() ? 0 : static_cast<int>((line.size() - 1) / w);
    int row = static_cast<int>(position / w);
    if (row > end_row) {
        out += "\r\n";
    } else {
        append_move(out, end_row - row, 'A');
        out += '\r';
        append_move(out, static_cast<int>(position % w), 'C');
    }
    cursor_row_ = row;
    return out;
}

void TerminalLineEcho::show(std::string_view line, std::size_t position) {
    line_.assign(line);
    open_ = true;
    text_after_ = false;
    write_all(fd_, compose(line, position));
}

void TerminalLineEcho::to_end() {
    write_all(fd_, compose(line_, line_.size()));
}

void TerminalLineEcho::end_line() {
    // Text written after the line stays; drawing the line again would erase it.
    if (!text_after_) to_end();
    write_all(fd_, "\r\n");
    line_.clear();
    cursor_row_ = 0;
    open_ = false;
    text_after_ = false;
}

void TerminalLineEcho::write(std::string_view text) {
    std::string out;
    for (char c : text) out += glyph(static_cast<unsigned char>(c), utf8_);
    write_all(fd_, out);
    open_ = true;
    text_after_ = true;
}

void TerminalLineEcho::bell() {
    write_all(fd_, "\a");
}

}  // namespace textio
