// The console's one state, shared by the console operations and prompt_input.
// Only the console's own files and their tests include this.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string_view>

#include "textio/console.h"
#include "textio/echo_view.h"
#include "textio/keyboard.h"
#include "textio/renderer.h"
#include "textio/screen.h"
#include "textio/stream_form.h"

namespace textio {

struct ConsoleState {
    ConsoleSetup setup;
    ScreenModel screen;
    StreamForm stream;
    std::optional<Renderer> renderer;
    /// The typed line on a terminal that does not show the model; null when the model shows it.
    std::unique_ptr<LineEchoForm> line_echo;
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

/// Sends what changed to the terminal and the redirected output: at once when `now`, otherwise
/// only if the last sending is long enough ago (printing in a loop must not flood the terminal).
void console_send(bool now);

/// Sends bytes of the line echo to its terminal: the echo terminal, or the screen's own terminal
/// in order with the console text.
void console_echo(std::string_view bytes);

/// Takes the terminal's modes for reading keys, if they are not taken yet (a run started in
/// the background took none).
void console_ready_keys();

/// Switches the key labels on row 25 on or off.
void toggle_key_labels();

}  // namespace textio
