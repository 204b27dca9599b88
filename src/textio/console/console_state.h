// The console's one state, shared by the console operations and prompt_input.
// Only the console's own files (progress_row.h among them, whose usual row is inline) and their
// tests include this.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string_view>

#include "textio/console/console.h"
#include "textio/console/echo_view.h"
#include "textio/console/keyboard.h"
#include "textio/console/renderer.h"
#include "textio/console/screen.h"
#include "textio/console/send_timer.h"
#include "textio/console/stream_form.h"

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
    /// The end is sending its last: drawn also in the background.
    bool ending = false;
    /// The pace of a terminal is kept by the send timer; otherwise (the console not on the
    /// process's own terminal, or the timer refused) by reading the clock.
    bool timed = false;
    std::chrono::steady_clock::time_point last_sent{};
    /// The errno of the first write of the redirected output that failed; 0 while none has.
    int transcript_error = 0;
    /// The pending text is being written out; a signal that ends the program leaves it be.
    volatile bool sending_held = false;
    /// The first bytes of the pending text that a signal (a stop) has written out already.
    volatile std::size_t sent_at_stop = 0;
};

/// The one console; a plain object rather than a function's static, since every printed item
/// reaches it several times.
extern ConsoleState the_console;
inline ConsoleState& console_state() {
    return the_console;
}

/// Text for a terminal shown the stream form goes out before its interval is over once it is
/// more than this; redirected text waits up to redirected_hold.
inline constexpr std::size_t terminal_hold = 4096;

/// console_send past its first tests: sends if `now`, if the last sending is long enough ago,
/// or if the pending text has grown past its hold.
void send_when_due(ConsoleState& c, bool now);

/// Sends what changed to the terminal and the redirected output: at once when `now`, otherwise
/// only if the last sending is long enough ago (printing in a loop must not flood the terminal).
/// The first tests inline: every printed item comes here.
inline void console_send(bool now) {
    ConsoleState& c = console_state();
    // Redirected output waits only by its amount; a terminal, drawn or plain, is sent to at
    // a bounded rate, so that its user sees the progress.
    if (!now && !c.setup.output_is_console && c.stream.pending_size() <= redirected_hold) return;
    // On the process's own terminal the send timer's mark tells, without reading the clock.
    if (!now && c.timed && !send_interval_over() && c.stream.pending_size() <= terminal_hold)
        return;
    send_when_due(c, now);
}

/// Whether the text goes out in the stream form: to a redirected output, or to a terminal that
/// cannot address the cursor, where progress texts follow each other as they do in a file.
inline bool streamed() {
    const ConsoleSetup& setup = console_state().setup;
    return !setup.output_is_console || !setup.addressable;
}

/// Prints one item after the fit rule: on the next line when it does not fit the rest of this
/// one. `plain`: the item holds no control byte, so neither form needs to look at each byte.
/// Sends nothing; the caller calls console_send.
void put_item(std::string_view item, bool plain = false);

/// Sends bytes of the line echo to its terminal: the echo terminal, or the screen's own terminal
/// in order with the console text.
void console_echo(std::string_view bytes);

/// Takes the terminal's modes for reading keys, if they are not taken yet (a run started in
/// the background took none).
void console_ready_keys();

/// Switches the key labels on row 25 on or off.
void toggle_key_labels();

}  // namespace textio
