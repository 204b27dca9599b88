// A small terminal that understands exactly the sequences the renderer may send, so tests can
// check what a real terminal would show after a frame.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace textio_test {

// Turns the bytes of a frame into a grid of cells, a cursor and counters of bells and scrolls.
// feed() hands the bytes to step(), which treats controls itself and passes glyphs to put() and
// escape sequences to escape(). They share the cursor and the pending-wrap flag, through which a
// glyph in the last column delays the move to the next row. What is not understood goes to a list
// that a test can check for being empty.
class VtEmulator {
  public:
    VtEmulator(int rows, int columns)
        : rows_(rows), columns_(columns), bottom_(rows), cells_(rows * columns, " ") {}

    // step() returns the index of the first byte it did not use, which is past i, so the loop
    // ends. A sequence has to arrive whole in one call, as no partial one is kept.
    void feed(std::string_view bytes) {
        for (std::size_t i = 0; i < bytes.size();) i = step(bytes, i);
    }
    const std::string& cell(int row, int column) const { return cells_[index(row, column)]; }
    std::string row_text(int row) const {
        std::string text;
        for (int column = 1; column <= columns_; ++column) text += cell(row, column);
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }
    int row() const { return row_; }
    int column() const { return column_; }
    bool cursor_visible() const { return visible_; }
    int bells() const { return bells_; }
    int scrolls() const { return scrolls_; }
    /// Anything the emulator did not understand.
    const std::vector<std::string>& unknown() const { return unknown_; }

  private:
    int index(int row, int column) const { return (row - 1) * columns_ + (column - 1); }

    std::size_t step(std::string_view b, std::size_t i) {
        unsigned char c = static_cast<unsigned char>(b[i]);
        if (c == 0x1b) return escape(b, i);
        if (c == '\r') {
            column_ = 1;
            pending_ = false;
            return i + 1;
        }
        if (c == '\n') {
            line_feed();
            return i + 1;
        }
        if (c == '\b') {
            column_ = std::max(column_ - 1, 1);
            pending_ = false;
            return i + 1;
        }
        if (c == '\a') {
            ++bells_;
            return i + 1;
        }
        if (c < 32) {
            unknown_.push_back("control " + std::to_string(c));
            return i + 1;
        }
        // The leading byte gives the length of a UTF-8 character: 0xE2 means three bytes, which go
        // into one cell together.
        std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        put(std::string(b.substr(i, length)));
        return i + length;
    }

    // Keeps the column. With rows 1 to 24 as the region, a feed in row 24 moves rows 2 to 24 up
    // and blanks row 24, while one in row 25 of 25 does nothing.
    void line_feed() {
        pending_ = false;
        if (row_ == bottom_) {
            for (int r = top_; r < bottom_; ++r) {
                for (int col = 1; col <= columns_; ++col)
                    cells_[index(r, col)] = cells_[index(r + 1, col)];
            }
            for (int col = 1; col <= columns_; ++col) cells_[index(bottom_, col)] = " ";
            ++scrolls_;
        } else if (row_ < rows_) {
            ++row_;
        }
    }

    void put(const std::string& glyph) {
        if (pending_) {
            column_ = 1;
            line_feed();
        }
        cells_[index(row_, column_)] = glyph;
        if (column_ == columns_) {
            pending_ = true;
        } else {
            ++column_;
        }
    }

    std::size_t escape(std::string_view b, std::size_t i) {
        if (i + 1 >= b.size() || b[i + 1] != '[') {
            unknown_.push_back("ESC");
            return i + 1;
        }
        std::size_t j = i + 2;
        bool private_mode = j < b.size() && b[j] == '?';
        if (private_mode) ++j;
        std::vector<int> params;
        std::string number;
        while (j < b.size() && ((b[j] >= '0' && b[j] <= '9') || b[j] == ';')) {
            if (b[j] == ';') {
                params.push_back(number.empty() ? 0 : std::stoi(number));
                number.clear();
            } else {
                number += b[j];
            }
            ++j;
        }
        if (!number.empty()) params.push_back(std::stoi(number));
        char final = j < b.size() ? b[j] : '\0';
        // A parameter that is absent or 0 gives the fallback: ESC [ ; 5 H parses to 0 and 5 and
        // moves to row 1, column 5.
        auto param = [&](std::size_t k, int fallback) {
            return k < params.size() && params[k] != 0 ? params[k] : fallback;
        };
        // Any sequence that starts with ESC [ cancels a pending wrap, so the next glyph overwrites
        // the last column unless the cursor moved.
        pending_ = false;
        if (private_mode && param(0, 0) == 25 && (final == 'h' || final == 'l')) {
            visible_ = final == 'h';
        } else if (final == 'H') {
            row_ = std::min(param(0, 1), rows_);
            column_ = std::min(param(1, 1), columns_);
        } else if (final == 'J' && param(0, 0) == 2) {
            // Clearing the whole screen leaves the cursor where it is; a move home takes a
            // sequence of its own.
            for (auto& cell : cells_) cell = " ";
        } else if (final == 'J' && params.empty()) {
            for (int i = index(row_, column_); i < rows_ * columns_; ++i) cells_[i] = " ";
        } else if (final == 'A') {
            row_ = std::max(row_ - param(0, 1), 1);
        } else if (final == 'C') {
            column_ = std::min(column_ + param(0, 1), columns_);
        } else if (final == 'K' && params.empty()) {
            for (int col = column_; col <= columns_; ++col) cells_[index(row_, col)] = " ";
        } else if (final == 'r') {
            // Setting the region also homes the cursor; without parameters the region is the whole
            // screen again.
            top_ = param(0, 1);
            bottom_ = param(1, rows_);
            row_ = column_ = 1;
        } else {
            unknown_.push_back(std::string(b.substr(i, j + 1 - i)));
        }
        return j + 1;
    }

    int rows_;
    int columns_;
    int top_ = 1;
    int bottom_;
    int row_ = 1;
    int column_ = 1;
    bool pending_ = false;
    bool visible_ = true;
    int bells_ = 0;
    int scrolls_ = 0;
    std::vector<std::string> cells_;
    std::vector<std::string> unknown_;
};

}  // namespace textio_test
