// prompt_input: the prompt, the line editor on keys or on redirected bytes, and the item parse.
#include "textio/console/prompt_input.h"

#include <string>

#include "textio/console/console.h"
#include "textio/console/console_state.h"
#include "textio/console/keys.h"
#include "textio/console/line_editor.h"
#include "textio/console/terminal.h"
#include "textio/core/break_request.h"

namespace textio {

namespace {

bool is_separator(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

// The views a read may use; the one that fits the console is made.
struct Views {
    // Optional, because each of these two is built only when chosen and needs the console's own
    // objects to be built from.
    std::optional<ScreenEcho> screen;
    std::optional<SentEcho> sent;
    NoEcho nowhere;
};

// The screen echo needs a console output whose cursor can be addressed; otherwise a line echo is
// used if there is one, and failing that nothing is echoed. The result refers into `views`, which
// must outlive its use.
EchoView& echo_view(Views& views) {
    ConsoleState& c = console_state();
    if (c.setup.output_is_console && c.setup.addressable) return views.screen.emplace(c.screen);
    if (c.line_echo) {
        if (c.setup.prompt_on_echo_terminal) c.line_echo->start_after(c.stream.column());
        return views.sent.emplace(*c.line_echo, console_echo);
    }
    return views.nowhere;
}

// A key from the keyboard, or a byte of the redirected input taken as it is.
int next_key() {
    ConsoleState& c = console_state();
    if (c.setup.input_is_console) {
        // The source holds no bytes of its own, so making one for every key loses nothing; a byte
        // held back after ESC stays in c.keys. A signal during the wait sends the console's output
        // again before the wait goes on.
        FdByteSource source(c.setup.in_fd, [] { console_send(true); });
        return c.keys.read(source);
    }
    FdByteSource source(c.setup.in_fd);
    // No escape sequences are decoded here: a byte 27 reaches the editor as Esc and clears the
    // line.
    int byte = source.next(-1);
    return byte < 0 ? key::end_of_input : byte;
}

// The text goes after the end of the line, wherever the edit position was, and everything is sent
// before the throw, which leaves the read for good.
[[noreturn]] void break_input(EchoView& view) {
    ConsoleState& c = console_state();
    if (c.setup.input_is_console) discard_typeahead(c.setup.in_fd);
    view.to_end();
    view.write("*Break*");
    if (!c.setup.output_is_console) console_write("*Break*");
    console_send(true);
    throw BreakRequest{};
}

std::string read_edited_line() {
    ConsoleState& c = console_state();
    // Kept in this function because `view` refers into it for the whole loop.
    Views views;
    EchoView& view = echo_view(views);
    LineEditor editor;
    for (;;) {
        // A run in the background stops here until it has the terminal; then it is drawn anew.
        console_ready_keys();
        console_send(true);
        int key = next_key();
        // Checked before the editor sees the code. A last line without its CR is not returned:
        // what was typed so far is given up with the error.
        if (key == key::end_of_input) raise_error(error::input_past_end);
        switch (editor.apply(key)) {
            case LineEditor::Outcome::edited:
                view.show(editor.line(), editor.position());
                break;
            case LineEditor::Outcome::beep:
                view.bell();
                break;
            case LineEditor::Outcome::labels:
                toggle_key_labels();
                break;
            case LineEditor::Outcome::broken:
                // Does not return, so control cannot run on into the accepted case.
                break_input(view);
            case LineEditor::Outcome::accepted:
                view.to_end();
                view.end_line();
                if (!c.setup.output_is_console) c.stream.end_line();
                console_send(true);
                return editor.line();
        }
    }
}

}  // namespace

Text prompt_input(const Text& prompt, const Where& where) {
    SiteScope scope(where);
    // Repeats the prompt until the line holds exactly one item. An empty line does: it gives an
    // empty text.
    for (;;) {
        console_write(prompt.view());
        console_write("? ");
        std::string line = read_edited_line();
        if (std::optional<std::string> item = parse_item(line)) return Text(*item);
        console_end_line();
        console_write("Redo from start");
        console_end_line();
    }
}

// Quoted, the item may hold commas and outer blanks: "a, b" in quotes is one item. Unquoted, it
// ends at the first comma, so both 1,2 and a lone trailing comma as in 5, give nothing.
std::optional<std::string> parse_item(std::string_view line) {
    std::size_t i = 0;
    auto skip_separators = [&] {
        while (i < line.size() && is_separator(line[i])) ++i;
    };
    skip_separators();
    std::string item;
    if (i < line.size() && line[i] == '"') {
        std::size_t close = line.find('"', i + 1);
        // Without a closing quote the item runs to the end of the line, trailing blanks included.
        std::size_t end = close == std::string_view::npos ? line.size() : close;
        item = line.substr(i + 1, end - (i + 1));
        i = close == std::string_view::npos ? line.size() : close + 1;
    } else {
        std::size_t end = line.find(',', i);
        if (end == std::string_view::npos) end = line.size();
        item = line.substr(i, end - i);
        while (!item.empty() && item.back() == ' ') item.pop_back();
        i = end;
    }
    skip_separators();
    // Only separators may follow the item; a comma, or text after a closing quote, leaves i short
    // of the end.
    if (i != line.size()) return std::nullopt;
    return item;
}

}  // namespace textio
