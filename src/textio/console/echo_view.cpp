#include "textio/console/echo_view.h"

#include <algorithm>

#include "textio/console/escapes.h"
#include "textio/text/glyphs.h"

namespace textio {

namespace {

constexpr int width = ScreenModel::width;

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

std::string LineEchoForm::end_line() {
    // Text written after the line stays; drawing the line again would erase it.
    std::string out = text_after_ ? std::string() : to_end();
    out += "\r\n";
    forget();
    open_ = false;
    text_after_ = false;
    return out;
}

std::string LineEchoForm::write(std::string_view text) {
    std::string out;
    for (char c : text) out += glyph(static_cast<unsigned char>(c), utf8_);
    open_ = true;
    text_after_ = true;
    return out;
}

AddressedLineForm::AddressedLineForm(int columns, bool utf8)
    : LineEchoForm(utf8), columns_(std::max(columns, 1)) {}

std::string AddressedLineForm::show(std::string_view line, std::size_t position) {
    line_.assign(line);
    opened();
    return compose(line, position);
}

void AddressedLineForm::start_after(int column) {
    start_ = (std::max(column, 1) - 1) % columns_;
}

// Up to where the echo began, erase from there, write the line, then back to the cursor's
// place. Erasing before writing keeps a character in the last column from being erased with
// the rest.
std::string AddressedLineForm::compose(std::string_view line, std::size_t position) {
    std::string out;
    escape::cursor_up(out, cursor_row_);
    out += '\r';
    escape::cursor_right(out, start_);
    out += escape::erase_below;
    for (char c : line) out += glyph(static_cast<unsigned char>(c), utf8_);
    std::size_t w = static_cast<std::size_t>(columns_);
    std::size_t start = static_cast<std::size_t>(start_);
    // A full last row leaves the terminal's cursor in its last column, on that row.
    int end_row = line.empty() ? 0 : static_cast<int>((start + line.size() - 1) / w);
    int row = static_cast<int>((start + position) / w);
    if (row > end_row) {
        out += "\r\n";
    } else {
        escape::cursor_up(out, end_row - row);
        out += '\r';
        escape::cursor_right(out, static_cast<int>((start + position) % w));
    }
    cursor_row_ = row;
    return out;
}

void AddressedLineForm::forget() {
    line_.clear();
    cursor_row_ = 0;
    start_ = 0;
}

void PlainLineForm::put(std::string& out, std::string_view text) const {
    for (char c : text) out += glyph(static_cast<unsigned char>(c), utf8_);
}

// To where the old and the new line first differ, the new line from there, blanks over what the
// old line had more, then back to the position. An unchanged line only moves the cursor.
std::string PlainLineForm::show(std::string_view line, std::size_t position) {
    std::size_t same = 0;
    while (same < line.size() && same < shown_.size() && line[same] == shown_[same]) ++same;
    std::size_t to = std::min(position, line.size());
    bool unchanged = same == line.size() && same == shown_.size();
    std::size_t from = unchanged ? to : same;
    std::string out;
    move(out, from);
    if (!unchanged) {
        put(out, line.substr(from));
        std::size_t end = std::max(line.size(), shown_.size());
        out.append(end - line.size(), ' ');
        out.append(end - to, '\b');
    }
    shown_.assign(line);
    cursor_ = to;
    opened();
    return out;
}

// Left by BS, right by writing again the characters the terminal already shows.
void PlainLineForm::move(std::string& out, std::size_t to) {
    if (to < cursor_) out.append(cursor_ - to, '\b');
    if (to > cursor_) put(out, std::string_view(shown_).substr(cursor_, to - cursor_));
    cursor_ = to;
}

std::string PlainLineForm::to_end() {
    std::string out;
    move(out, shown_.size());
    return out;
}

void PlainLineForm::forget() {
    shown_.clear();
    cursor_ = 0;
}

}  // namespace textio
