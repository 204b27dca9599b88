/*
 * Turns the screen model into the bytes that bring a terminal up to date, sending only what
 * differs from the last frame. shown_ records what each terminal place holds, and frame() compares
 * it with the model through a viewport that follows the cursor. A frame starts either with an
 * erased display or with the scrolls the terminal can do itself, then come the changed rows, the
 * bell and the cursor. The records are updated as the bytes are made, so each frame has to reach
 * the terminal, in order.
 */
#include "textio/console/renderer.h"

#include <algorithm>

#include "textio/console/escapes.h"
#include "textio/text/glyphs.h"

namespace textio {

namespace {

constexpr unsigned char blank = ' ';

// The first of `shown` consecutive places (1-based) that holds `at`, as near the first as can be.
int first_shown(int shown, int at) {
    // With 10 rows shown and the cursor in row 24, the first is 15; with the cursor in row 6 it is
    // 1.
    return std::max(1, at - shown + 1);
}

}  // namespace

Viewport viewport_for(TerminalSize size, int cursor_row, int cursor_column) {
    int rows = std::clamp(size.rows, 1, ScreenModel::height);
    int columns = std::clamp(size.columns, 1, ScreenModel::width);
    // The visible cursor of a full row (column 81) is in column 80.
    int column = std::min(cursor_column, ScreenModel::width);
    return Viewport{first_shown(rows, cursor_row), first_shown(columns, column)};
}

Renderer::Renderer(TerminalSize size, bool utf8) : size_(size), utf8_(utf8) {}

void Renderer::resize(TerminalSize size) {
    size_ = size;
    // The terminal's contents after a change of size are not known, so shown_ cannot be compared
    // with until the display has been erased.
    full_ = true;
}

int Renderer::shown_rows() const {
    // Unlike the viewport, this may be 0: a window of no size gets no cells and no cursor.
    return std::clamp(size_.rows, 0, ScreenModel::height);
}

int Renderer::shown_columns() const {
    return std::clamp(size_.columns, 0, ScreenModel::width);
}

unsigned char& Renderer::shown(int row, int column) {
    // The stride is the full screen width, even when the terminal shows fewer columns.
    return shown_[(row - 1) * ScreenModel::width + (column - 1)];
}

// The model's cell at a terminal place, through the viewport.
unsigned char Renderer::wanted(const ScreenModel& model, int row, int column) const {
    return model.cell(view_.top + row - 1, view_.left + column - 1);
}

std::string Renderer::frame(const ScreenModel& model) {
    std::string out;
    // Set before any row is drawn, because wanted() reads the model through it.
    view_ = viewport_for(size_, model.row(), model.column());
    if (full_) {
        begin_full(out, model);
    } else {
        catch_up_scrolls(out, model);
    }
    for (int row = 1; row <= shown_rows(); ++row) draw_row(out, model, row);
    // Taken before the bell is added, so that a bell alone does not hide the cursor and place it
    // again.
    bool cells_sent = !out.empty();
    // Compared by count, so several bells since the last frame ring once.
    if (model.bell_count() != bells_) {
        bells_ = model.bell_count();
        out += '\a';
    }
    int row = model.row() - view_.top + 1;
    int column = std::min(model.column(), ScreenModel::width) - view_.left + 1;
    row = std::min(row, shown_rows());
    column = std::min(column, shown_columns());
    // Drawing moves the terminal's cursor, so it is placed again after any cells, even where its
    // place in the model is unchanged.
    if (row >= 1 && column >= 1 && (cells_sent || row != cursor_row_ || column != cursor_column_)) {
        put_cursor(out, row, column);
    }
    if (cells_sent) {
        out.insert(0, escape::hide_cursor);
        out += escape::show_cursor;
    }
    if (!out.empty()) drawn_ = true;
    return out;
}

void Renderer::begin_full(std::string& out, const ScreenModel& model) {
    // The region comes first because setting it moves the cursor by itself.
    out += has_region() ? escape::window_region : escape::whole_region;
    out += escape::home;
    out += escape::erase_display;
    shown_.fill(blank);
    // Scrolls made before this frame are already in the model's cells; replaying them later would
    // move the new rows.
    scrolls_ = model.scroll_count();
    cursor_row_ = cursor_column_ = 0;
    full_ = false;
}

// A line feed at the foot of the scroll region moves rows 1 to 24 up on the terminal itself,
// which is much cheaper than drawing them all again. A shorter window has no region; its rows
// are drawn again where they changed.
void Renderer::catch_up_scrolls(std::string& out, const ScreenModel& model) {
    // Unsigned subtraction gives the right difference even after the count wraps round.
    std::uint32_t pending = model.scroll_count() - scrolls_;
    scrolls_ = model.scroll_count();
    if (pending == 0 || !has_region()) return;
    // After 24 line feeds the whole window is blank, so more would change nothing.
    int lines = static_cast<int>(std::min<std::uint32_t>(pending, ScreenModel::window_rows));
    escape::cursor_to(out, ScreenModel::window_rows, 1);
    out.append(static_cast<std::size_t>(lines), '\n');
    auto window_end = shown_.begin() + ScreenModel::window_rows * ScreenModel::width;
    // The record follows the terminal: after 2 lines, rows 3 to 24 stand in 1 to 22, and 23 and 24
    // are blank. Row 25 lies past window_end and stays.
    std::rotate(shown_.begin(), shown_.begin() + lines * ScreenModel::width, window_end);
    std::fill(window_end - lines * ScreenModel::width, window_end, blank);
    cursor_row_ = cursor_column_ = 0;
}

void Renderer::draw_row(std::string& out, const ScreenModel& model, int row) {
    int columns = shown_columns();
    int first = 1;
    while (first <= columns && wanted(model, row, first) == shown(row, first)) ++first;
    if (first > columns) return;
    // Needs no lower bound, since the column at `first` is known to differ.
    int last = columns;
    while (wanted(model, row, last) == shown(row, last)) --last;
    int text_end = columns;
    while (text_end >= 1 && wanted(model, row, text_end) == blank) --text_end;

    escape::cursor_to(out, row, first);
    // When the change reaches into the blank tail, erasing it is shorter than writing blanks.
    bool erase_tail = last > text_end;
    int write_end = erase_tail ? text_end : last;
    for (int column = first; column <= write_end; ++column) {
        out += glyph(wanted(model, row, column), utf8_);
    }
    if (erase_tail) {
        out += escape::erase_line_end;
        write_end = columns;
    }
    for (int column = first; column <= write_end; ++column)
        shown(row, column) = wanted(model, row, column);
    // Zero marks the cursor's place as unknown until put_cursor sets it.
    cursor_row_ = cursor_column_ = 0;
}

void Renderer::put_cursor(std::string& out, int row, int column) {
    escape::cursor_to(out, row, column);
    cursor_row_ = row;
    cursor_column_ = column;
}

// Finds the first row below both the text and the cursor. With text down to row 5 and the cursor
// in row 7, that is row 8, or row 7 itself if the cursor is in column 1.
ParkPlace Renderer::park_place() const {
    int used = 0;
    for (int row = 1; row <= shown_rows(); ++row) {
        for (int column = 1; column <= shown_columns(); ++column) {
            if (shown_[(row - 1) * ScreenModel::width + (column - 1)] != blank) used = row;
        }
    }
    int next = used + 1;
    if (cursor_row_ >= 1) next = std::max(next, cursor_column_ > 1 ? cursor_row_ + 1 : cursor_row_);
    // Measured against the real height: with row 25 in use, a 40-row terminal gives row 26, while
    // a 25-row one gives its last row with the flag set.
    if (next > size_.rows) return ParkPlace{std::max(size_.rows, 1), true};
    return ParkPlace{next, false};
}

}  // namespace textio
