// Puts the screen model on a real terminal (the sequences are listed in textio/escapes.h),
// sending only what changed.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "textio/console/screen.h"
#include "textio/console/terminal_size.h"

namespace textio {

/// The part of the model a terminal shows: its first model row and column.
struct Viewport {
    int top = 1;
    int left = 1;
};

/// The part of the model a window of `size` shows while the cursor is at (`cursor_row`,
/// `cursor_column`): from the top left, unless the cursor is further down or right; then the
/// cursor is on the window's last row or column and the window shows what is above and left of
/// it, the way a pager keeps its current line in view. A window of 80 x 25 or more always shows
/// the model from its top left.
Viewport viewport_for(TerminalSize size, int cursor_row, int cursor_column);

/// Keeps a copy of what the terminal shows and composes the bytes that make it show the model.
/// A window smaller than the model is a viewport onto it that follows the cursor.
class Renderer {
  public:
    Renderer(TerminalSize size, bool utf8);

    /// The next frame repaints everything for the new size.
    void resize(TerminalSize size);
    /// The bytes that bring the terminal up to date; empty when it already shows the model.
    std::string frame(const ScreenModel& model);
    ParkPlace park_place() const;
    /// Whether any frame has been composed, so the terminal holds our screen.
    bool drawn() const { return drawn_; }
    Viewport viewport() const { return view_; }

  private:
    int shown_rows() const;
    int shown_columns() const;
    bool has_region() const { return size_.rows >= ScreenModel::height; }
    unsigned char& shown(int row, int column);
    unsigned char wanted(const ScreenModel& model, int row, int column) const;
    void begin_full(std::string& out, const ScreenModel& model);
    void catch_up_scrolls(std::string& out, const ScreenModel& model);
    void draw_row(std::string& out, const ScreenModel& model, int row);
    void put_cursor(std::string& out, int row, int column);

    TerminalSize size_;
    bool utf8_;
    bool full_ = true;
    bool drawn_ = false;
    Viewport view_;
    // What the terminal shows, by terminal row and column.
    std::array<unsigned char, ScreenModel::width * ScreenModel::height> shown_{};
    int cursor_row_ = 0;
    int cursor_column_ = 0;
    std::uint32_t scrolls_ = 0;
    std::uint32_t bells_ = 0;
};

}  // namespace textio
