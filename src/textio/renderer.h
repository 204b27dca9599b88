// Puts the screen model on a real terminal with ECMA-48 sequences, sending only what changed.
//
// Sequences used:
//   CUP     ESC [ row ; column H   cursor position (1-based)
//   ED      ESC [ 2 J              erase the whole display (first frame and after a resize)
//   EL      ESC [ K                erase to the end of the line
//   DECSTBM ESC [ 1 ; 24 r         scroll region rows 1 to 24, so row 25 never scrolls;
//           ESC [ r                the whole screen again (when the terminal is too short)
//   DECTCEM ESC [ ? 25 l / h       hide the cursor while drawing, show it again
//   LF                             at the foot of the scroll region: scrolls rows 1 to 24
//   BEL                            the bell
// The normal screen is used, never the alternate one, so the last screen stays visible.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "textio/screen.h"

namespace textio {

struct TerminalSize {
    int rows = ScreenModel::height;
    int columns = ScreenModel::width;
};

/// Where to leave the cursor when the program gives the terminal back: the row after the last
/// one in use, or a line feed at the foot when that row is past the terminal's last.
struct ParkPlace {
    int row = 1;
    bool line_feed = false;
};

/// Keeps a copy of what the terminal shows and composes the bytes that make it show the model.
/// The model sits at the top left; a smaller terminal shows the part that fits.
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

  private:
    int shown_rows() const;
    int shown_columns() const;
    bool has_region() const { return size_.rows >= ScreenModel::height; }
    unsigned char& shown(int row, int column);
    void begin_full(std::string& out, const ScreenModel& model);
    void catch_up_scrolls(std::string& out, const ScreenModel& model);
    void draw_row(std::string& out, const ScreenModel& model, int row);
    void put_cursor(std::string& out, int row, int column);

    TerminalSize size_;
    bool utf8_;
    bool full_ = true;
    bool drawn_ = false;
    std::array<unsigned char, ScreenModel::width * ScreenModel::height> shown_{};
    int cursor_row_ = 0;
    int cursor_column_ = 0;
    std::uint32_t scrolls_ = 0;
    std::uint32_t bells_ = 0;
};

}  // namespace textio
