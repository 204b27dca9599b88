// The console's one state and the way to run it on given file descriptors (tests use pipes).
// Only the console's own files and its tests include this.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "textio/echo_view.h"
#include "textio/keyboard.h"
#include "textio/renderer.h"
#include "textio/screen.h"
#include "textio/stream_form.h"

namespace textio {

/// How the console is wired to the outside.
struct ConsoleSetup {
    int in_fd = 0;
    int out_fd = 1;
    /// Standard input is the keyboard: keys are decoded from a terminal's bytes.
    bool input_is_console = true;
    /// Standard output is the screen: the model is drawn on out_fd.
    bool output_is_console = true;
    /// The terminal that shows the typed line while standard output is redirected; -1 for none.
    int echo_fd = -1;
    /// The real process's terminal: its modes were taken and every exit path gives them back.
    bool owns_terminal = false;
    TerminalSize size;
    bool utf8 = true;
    /// The command line after the program's name.
    std::vector<std::string> arguments;
};

struct ConsoleState {
    ConsoleSetup setup;
    ScreenModel screen;
    StreamForm stream;
    std::optional<Renderer> renderer;
    std::unique_ptr<TerminalLineEcho> terminal_echo;
    KeyReader keys;
    bool labels_shown = false;
    bool restored = false;
    std::chrono::steady_clock::time_point last_sent{};
};

/// The one console; a plain object rather than a function's static, since every printed item
/// reaches it several times.
extern ConsoleState the_console;
inline ConsoleState& console_state() {
    return the_console;
}

/// Starts the console afresh on the given wiring, forgetting any earlier state.
void console_start_on(const ConsoleSetup& setup);

/// Sends what changed to the terminal and the redirected output: at once when `now`, otherwise
/// only if the last sending is long enough ago (printing in a loop must not flood the terminal).
void console_send(bool now);

/// Prints one item after the fit rule: on the next line when it does not fit the rest of this
/// one. `plain`: the item holds no control byte, so the redirected column needs no scan of it.
/// Sends nothing; the caller calls console_send.
void put_item(std::string_view item, bool plain = false);

/// Switches the key labels on row 25 on or off.
void toggle_key_labels();

}  // namespace textio
