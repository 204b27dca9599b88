// Where the line editor shows the typed line: on the screen model, on a terminal by the bytes
// a form composes, or nowhere.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "textio/console/screen.h"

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

/// Composes the bytes that show the typed line on a terminal whose contents the program does
/// not track (the controlling terminal while standard output goes elsewhere, or a terminal that
/// cannot address the cursor). The caller sends them.
class LineEchoForm {
  public:
    virtual ~LineEchoForm() = default;
    /// The whole line with the cursor at `position`.
    virtual std::string show(std::string_view line, std::size_t position) = 0;
    /// The cursor after the line's last character.
    virtual std::string to_end() = 0;
    /// Ends the line the answer was typed on; text written after it stays.
    std::string end_line();
    /// Text at the cursor ("*Break*").
    std::string write(std::string_view text);
    /// Whether a line has been shown and not yet ended.
    bool line_open() const { return open_; }
    /// The next line starts after text that already stands on the terminal's row, up to
    /// `column` (1-based, as the redirected output counts it), such as a prompt that a reader of
    /// standard output (tee) shows there.
    virtual void start_after(int column) { (void)column; }

  protected:
    explicit LineEchoForm(bool utf8) : utf8_(utf8) {}
    /// Forgets the line once it is ended.
    virtual void forget() = 0;
    void opened() {
        open_ = true;
        text_after_ = false;
    }
    bool utf8_;

  private:
    bool open_ = false;
    bool text_after_ = false;
};

/// The line redrawn in place with cursor movements, from where it began on its first row (the
/// start of the row, or after text standing there).
class AddressedLineForm : public LineEchoForm {
  public:
    AddressedLineForm(int columns, bool utf8);
    std::string show(std::string_view line, std::size_t position) override;
    std::string to_end() override { return compose(line_, line_.size()); }
    void start_after(int column) override;

  private:
    std::string compose(std::string_view line, std::size_t position);
    void forget() override;

    int columns_;
    std::string line_;
    int cursor_row_ = 0;  // rows below the echo's first row
    int start_ = 0;       // columns before the echo on its first row
};

/// The line with plain characters only, for a terminal without cursor addressing: the cursor
/// goes left by BS and right by writing the characters again, and a shorter line blanks the
/// rest, so Backspace at the end of the line is BS, blank, BS.
class PlainLineForm : public LineEchoForm {
  public:
    explicit PlainLineForm(bool utf8) : LineEchoForm(utf8) {}
    std::string show(std::string_view line, std::size_t position) override;
    std::string to_end() override;

  private:
    void forget() override;
    void put(std::string& out, std::string_view text) const;
    void move(std::string& out, std::size_t to);

    std::string shown_;
    std::size_t cursor_ = 0;
};

/// Sends what a form composes through `send`.
class SentEcho : public EchoView {
  public:
    SentEcho(LineEchoForm& form, std::function<void(std::string_view)> send)
        : form_(form), send_(std::move(send)) {}
    void show(std::string_view line, std::size_t position) override {
        send_(form_.show(line, position));
    }
    void to_end() override { send_(form_.to_end()); }
    void end_line() override { send_(form_.end_line()); }
    void write(std::string_view text) override { send_(form_.write(text)); }
    void bell() override { send_("\a"); }

  private:
    LineEchoForm& form_;
    std::function<void(std::string_view)> send_;
};

}  // namespace textio
