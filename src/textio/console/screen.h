// The 80 x 25 screen as the program sees it: cells, the cursor with its pending wrap, and the
// text window of rows 1 to 24 that scrolls while row 25 stays put. No I/O.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace textio {

/// What the console shows, cell by cell; the terminal renderer copies it to a real terminal.
class ScreenModel {
  public:
    static constexpr int width = 80;
    static constexpr int height = 25;
    static constexpr int window_rows = 24;

    ScreenModel();

    int row() const { return row_; }
    /// 1 to 81; 81 means the row is full and the next character goes to the next row.
    int column() const { return column_; }
    unsigned char cell(int row, int column) const { return cells_[index(row, column)]; }
    /// The 80 bytes of a row.
    std::string row_text(int row) const;

    /// Writes one character of printed text; control characters act on the cursor.
    void write_char(unsigned char c);
    /// Writes a whole item: the same as writing its characters one by one, with runs of shown
    /// characters copied into a row at once.
    void write_text(std::string_view text);
    /// write_text for bytes known to hold no control byte; copied at once where they fit the row.
    void write_plain(std::string_view text) {
        if (column_ > width || text.size() > static_cast<std::size_t>(width - column_ + 1)) {
            write_text(text);
            return;
        }
        std::memcpy(&cells_[static_cast<std::size_t>(index(row_, column_))], text.data(),
                    text.size());
        column_ += static_cast<int>(text.size());
    }
    /// Writes one character as it is shown, whatever its code.
    void put_glyph(unsigned char c);
    /// To column 1 of the next row, scrolling the text window from row 24 or 25.
    void end_line();
    /// Blanks all 25 rows; cursor home.
    void clear();
    void to_column1() { column_ = 1; }
    void set_cursor(int row, int column);
    void set_cell(int row, int column, unsigned char c) { cells_[index(row, column)] = c; }
    /// Rows 1 to 24 up by one, row 24 blank; the cursor does not move.
    void scroll_window();
    void bell() { ++bells_; }

    /// Counters that let a renderer catch up with scrolls and bells since it last looked.
    std::uint32_t scroll_count() const { return scrolls_; }
    std::uint32_t bell_count() const { return bells_; }

  private:
    static int index(int row, int column) { return (row - 1) * width + (column - 1); }
    void clear_window();
    void tab();
    void move_cursor(int d_row, int d_column);

    std::array<unsigned char, width * height> cells_;
    int row_ = 1;
    int column_ = 1;
    std::uint32_t scrolls_ = 0;
    std::uint32_t bells_ = 0;
};

}  // namespace textio
