// Where the line editor shows the typed line: on the screen model, on the controlling terminal
// when standard output is redirected, or nowhere.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "textio/screen.h"

namespace textio {

/// Shows the input line while it is edited.
class EchoView {
  public:
    virtual ~EchoView() = default;
    /// Shows the whole line with the cursor at `position`.
    virtual void show(std::string_view line, std::size_t position) = 0;
    /// Puts the cursor after the line's last character.
    virtual void to_end() = 0;
    /// Ends the line the answer was typed on.
    virtual void end_line() = 0;
    /// Writes text at the cursor ("*Break*").
    virtual void write(std::string_view text) = 0;
    virtual void bell() = 0;
};

/// Shows nothing: neither standard stream is a terminal.
class NoEcho : public EchoView {
  public:
    void show(std::string_view, std::size_t) override {}
    void to_end() override {}
    void end_line() override {}
    void write(std::string_view) override {}
    void bell() override {}
};

/// The line on the screen model from the cursor on, wrapping at column 80 and scrolling the text
/// window when it needs another row.
class ScreenEcho : public EchoView {
  public:
    explicit ScreenEcho(ScreenModel& screen);
    void show(std::string_view line, std::size_t position) override;
    void to_end() override;
    void end_line() override { screen_.end_line(); }
    void write(std::string_view text) override;
    void bell() override { screen_.bell(); }

  private:
    struct Place {
        int row;
        int column;
    };
    /// Where character `index` of the line stands; rows are made as needed.
    Place place_of(std::size_t index);
    Place end_place();

    ScreenModel& screen_;
    int first_offset_;       // columns before the line's first character on its first row
    std::vector<int> rows_;  // the screen row of each 80-column piece of the line
    std::size_t shown_ = 0;
};

/// The line on a terminal whose contents we do not track (the controlling terminal while standard
/// output goes elsewhere): redrawn in place from the start of the row the echo began on.
class TerminalLineEcho : public EchoView {
  public:
    TerminalLineEcho(int fd, int columns, bool utf8);
    void show(std::string_view line, std::size_t position) override;
    void to_end() override;
    void end_line() override;
    void write(std::string_view text) override;
    void bell() override;
    /// The bytes `show` sends, for a terminal `columns` wide.
    std::string compose(std::string_view line, std::size_t position);
    bool line_open() const { return open_; }

  private:
    int fd_;
    int columns_;
    bool utf8_;
    std::string line_;
    int cursor_row_ = 0;  // rows below the echo's first row
    bool open_ = false;
    bool text_after_ = false;
};

}  // namespace textio
