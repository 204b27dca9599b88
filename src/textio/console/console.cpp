#include "textio/console/console.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "textio/console/console_state.h"
#include "textio/console/keys.h"
#include "textio/console/print_forms.h"
#include "textio/console/send_timer.h"
#include "textio/console/terminal.h"
#include "textio/core/signal_ends.h"
#include "textio/core/system_calls.h"
#include "textio/text/glyphs.h"
#include "textio/text/strings.h"

namespace textio {

namespace {

// Redraws at most twenty times a second while printing; progress lines stay readable and cheap.
constexpr auto send_interval = std::chrono::milliseconds(50);
// The pause before the closing key wait; keys typed during it are discarded too.
constexpr long key_wait_pause_ns = 100'000'000;

// The restoring at exit is registered once, however often the console starts.
bool restore_registered = false;

constexpr std::string_view key_labels =
    "Ins insert  Esc erase  ^End cut  ^Left ^Right word  Home End  Enter accept  ^T off";

int column_now() {
    ConsoleState& c = console_state();
    return streamed() ? c.stream.column() : c.screen.column();
}

void put_char(unsigned char ch) {
    ConsoleState& c = console_state();
    if (streamed()) {
        c.stream.write_char(ch);
    } else {
        c.screen.write_char(ch);
    }
}

void end_line_now() {
    ConsoleState& c = console_state();
    if (streamed()) {
        c.stream.end_line();
    } else {
        c.screen.end_line();
    }
}

// A job in the background sends its terminal nothing until it is in the foreground or ends:
// its cleared screen and scroll region would land on the shell's, and a prompt stops it first.
bool held_back(const ConsoleState& c) {
    return c.setup.output_is_console && c.setup.owns_terminal && !c.ending &&
           !in_foreground(c.setup.out_fd);
}

// True when a frame went out.
bool send_screen(ConsoleState& c) {
    if (!c.renderer) return false;
    if (c.setup.owns_terminal && take_repaint()) c.renderer->resize(terminal_size(c.setup.out_fd));
    std::string frame = c.renderer->frame(c.screen);
    if (!frame.empty()) write_all(c.setup.out_fd, frame);
    if (c.setup.owns_terminal && c.renderer->drawn()) {
        set_screen_park(c.setup.out_fd, c.renderer->park_place());
    }
    return !frame.empty();
}

bool interval_over(const ConsoleState& c) {
    if (c.timed) return send_interval_over();
    return std::chrono::steady_clock::now() - c.last_sent >= send_interval;
}

// Only a sending that put bytes out starts an interval: a `now` with nothing new (a key wait
// woken by a signal) holds back nothing printed after it.
void start_interval(ConsoleState& c) {
    if (c.timed) {
        if (start_send_interval(send_interval)) return;
        // A timer that cannot be armed any more hands the pace to the clock.
        stop_send_timer();
        c.timed = false;
    }
    c.last_sent = std::chrono::steady_clock::now();
}

void stop_timing(ConsoleState& c) {
    if (c.timed) stop_send_timer();
    c.timed = false;
}

void restore_at_exit() {
    console_restore();
}

// The pending text but what a signal wrote out already.
std::string_view not_yet_sent(const ConsoleState& c) {
    std::string_view pending = c.stream.pending();
    std::size_t sent = c.sent_at_stop;
    return pending.substr(std::min(sent, pending.size()));
}

// When a signal ends the program or stops it (Ctrl+Z, kill -TSTP): the text held for a
// redirected output goes out, as at any other end, and what a stopped program has printed can
// be read while it waits; those bytes are not written again. In the signal handler, so with
// write(2) alone (write_all, through the table, which is plain data); not while the console is
// writing it out itself, and the pending text only grows meanwhile.
void write_held_text() {
    ConsoleState& c = console_state();
    if (c.setup.output_is_console || c.sending_held) return;
    std::string_view held = not_yet_sent(c);
    int error = write_all(c.setup.out_fd, held);
    if (error != 0 && error != EPIPE && c.transcript_error == 0) c.transcript_error = error;
    c.sent_at_stop = c.sent_at_stop + held.size();
}

bool output_is_pipe() {
    struct stat status {};
    return host::retry_interrupted(
               [&] { return host::system_calls().fstat(STDOUT_FILENO, &status); }) == 0 &&
           (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode));
}

// The terminal whose modes the program takes: the keyboard's, else the screen's.
int mode_terminal(bool input_tty, bool output_tty) {
    if (input_tty) return STDIN_FILENO;
    if (output_tty) return STDOUT_FILENO;
    return -1;
}

}  // namespace

ConsoleState the_console;

void put_item(std::string_view item, bool plain) {
    if (item.empty()) return;
    if (starts_new_line(item.size(), column_now())) end_line_now();
    ConsoleState& c = console_state();
    if (streamed()) {
        if (plain) {
            c.stream.write_plain(item);
        } else {
            c.stream.write_text(item);
        }
    } else if (plain) {
        c.screen.write_plain(item);
    } else {
        c.screen.write_text(item);
    }
}

void console_start_on(const ConsoleSetup& setup) {
    ConsoleState& c = console_state();
    c.setup = setup;
    c.screen = ScreenModel();
    c.sent_at_stop = 0;
    c.stream = StreamForm();
    c.keys = KeyReader();
    c.labels_shown = false;
    c.restored = false;
    c.ending = false;
    c.sending_held = false;
    if (!setup.output_is_console) {
        add_signal_end_action(write_held_text);
        set_before_stop(write_held_text);
        watch_stops();
    }
    c.transcript_error = 0;
    stop_timing(c);
    // On the process's own terminal, the items' pace is kept without a clock read each.
    c.timed = setup.owns_terminal && setup.output_is_console && start_send_timer();
    c.last_sent = {};
    c.renderer.reset();
    c.line_echo.reset();
    bool echo_elsewhere = !setup.output_is_console && setup.echo_fd >= 0;
    if (setup.output_is_console && setup.addressable) {
        c.renderer.emplace(setup.size, setup.utf8);
    } else if (echo_elsewhere && setup.addressable) {
        c.line_echo = std::make_unique<AddressedLineForm>(setup.size.columns, setup.utf8);
    } else if (echo_elsewhere || setup.output_is_console) {
        c.line_echo = std::make_unique<PlainLineForm>(setup.utf8);
    }
}

void console_start(int argc, char** argv) {
    ConsoleSetup setup;
    bool input_tty = host::system_calls().isatty(STDIN_FILENO) == 1;
    bool output_tty = host::system_calls().isatty(STDOUT_FILENO) == 1;
    setup.input_is_console = input_tty;
    setup.output_is_console = output_tty;
    for (int i = 1; i < argc; ++i) setup.arguments.emplace_back(argv[i]);
    setup.utf8 = locale_is_utf8();
    setup.addressable = addresses_cursor(std::getenv("TERM"));
    // A reader that went away must not end the program; its text is lost, as on a screen.
    std::signal(SIGPIPE, SIG_IGN);
    int modes = mode_terminal(input_tty, output_tty);
    if (modes >= 0) {
        if (!take_terminal(modes)) throw ConsoleStartFailure{};
        setup.owns_terminal = true;
    }
    if (output_tty) {
        setup.size = terminal_size(STDOUT_FILENO);
    } else if (input_tty) {
        setup.echo_fd = host::retry_interrupted([] {
            return host::system_calls().openat(AT_FDCWD, "/dev/tty",
                                               O_WRONLY | O_NOCTTY | O_CLOEXEC, 0);
        });
        if (setup.echo_fd >= 0) setup.size = terminal_size(setup.echo_fd);
        setup.prompt_on_echo_terminal = output_is_pipe();
    }
    console_start_on(setup);
    if (!restore_registered) {
        std::atexit(restore_at_exit);
        restore_registered = true;
    }
}

// How much of the pending text goes out now: all of it, but for a redirected output whose hold
// is full, whole holds only, the rest waiting for the next. A file takes writes of a whole
// number of pages for less: one of another size leaves the next to begin inside a page.
std::size_t size_to_send(const ConsoleState& c, bool now) {
    std::size_t pending = c.stream.pending_size();
    if (now || c.setup.output_is_console || pending <= redirected_hold) return pending;
    return pending / redirected_hold * redirected_hold;
}

void send_when_due(ConsoleState& c, bool now) {
    // Pending text only waits while it is within its hold.
    std::size_t hold = c.setup.output_is_console ? terminal_hold : redirected_hold;
    if (!now && c.stream.pending_size() <= hold && !interval_over(c)) return;
    if (held_back(c)) {
        // Asked again at the usual pace, not at every item.
        start_interval(c);
        return;
    }
    bool sent = !c.restored && send_screen(c);
    if (c.stream.has_pending()) {
        // A signal meanwhile leaves these bytes to this write.
        c.sending_held = true;
        std::size_t size = size_to_send(c, now);
        std::size_t sent = c.sent_at_stop;
        std::string_view text = c.stream.pending().substr(0, size);
        int error = write_all(c.setup.out_fd, text.substr(std::min(sent, size)));
        // The transcript is lost, but not the conversion: the end tells of it. A reader that
        // went away (head) stopped reading by its own choice.
        if (error != 0 && error != EPIPE && !c.setup.output_is_console && c.transcript_error == 0) {
            c.transcript_error = error;
        }
        c.stream.forget_first(size);
        c.sent_at_stop = sent > size ? sent - size : 0;
        c.sending_held = false;
        sent = true;
    }
    if (sent) start_interval(c);
}

void console_restore() {
    ConsoleState& c = console_state();
    if (c.restored) return;
    if (c.line_echo && c.line_echo->line_open()) console_echo(c.line_echo->end_line());
    c.ending = true;
    console_send(true);
    c.restored = true;
    stop_timing(c);
    if (c.renderer && c.renderer->drawn() && !c.setup.owns_terminal) {
        char park[48];
        write_all(c.setup.out_fd,
                  std::string_view(park, compose_park(c.renderer->park_place(), park)));
    }
    if (c.setup.owns_terminal) restore_terminal();
    c.renderer.reset();
    c.line_echo.reset();
    if (c.setup.echo_fd >= 0 && c.setup.owns_terminal) host::system_calls().close(c.setup.echo_fd);
    c.setup.echo_fd = -1;
}

void clear_screen() {
    console_state().screen.clear();
    console_send(false);
}

void print_text(const Text& text, const Where& where) {
    SiteScope scope(where);
    put_item(text.view());
    console_send(false);
}

void print_line(const Text& text, const Where& where) {
    SiteScope scope(where);
    put_item(text.view());
    console_send(false);
    end_line_now();
    console_send(false);
}

void print_plain_line(const Text& text, const Where& where) {
    SiteScope scope(where);
    put_item(text.view(), true);
    console_send(false);
    end_line_now();
    console_send(false);
}

void print_number(std::int16_t value, const Where& where) {
    SiteScope scope(where);
    put_item(number_form(value).view(), true);
    console_send(false);
}

void tab_to(std::int16_t column) {
    TabMove move = tab_move(column, column_now());
    if (move.end_line) end_line_now();
    for (int i = 0; i < move.blanks; ++i) put_char(' ');
    console_send(false);
}

void cursor_to_column1() {
    console_state().screen.to_column1();
    console_send(false);
}

Text given_command_tail() {
    std::string tail;
    const auto& arguments = console_state().setup.arguments;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) tail += ' ';
        tail += arguments[i];
    }
    // The tail ends at its carriage return, as the system hands it over; a zero byte ends it too.
    std::size_t stop = tail.find_first_of(std::string_view("\r\0", 2));
    if (stop != std::string::npos) tail.resize(stop);
    return Text(tail);
}

Text command_tail() {
    std::string tail(given_command_tail().view());
    std::size_t start = tail.find_first_not_of(' ');
    tail.erase(0, start == std::string::npos ? tail.size() : start);
    return Text(upper_case(tail));
}

void console_write(std::string_view bytes) {
    for (char ch : bytes) put_char(static_cast<unsigned char>(ch));
    console_send(false);
}

void console_end_line() {
    end_line_now();
    console_send(false);
}

void console_flush() {
    console_send(true);
}

bool output_redirected() {
    return !console_state().setup.output_is_console;
}

bool input_redirected() {
    return !console_state().setup.input_is_console;
}

int transcript_error() {
    return console_state().transcript_error;
}

void wait_for_key() {
    ConsoleState& c = console_state();
    if (!c.setup.input_is_console) {
        console_send(true);
        return;
    }
    console_ready_keys();
    timespec pause{0, key_wait_pause_ns};
    host::retry_interrupted([&] { return host::system_calls().nanosleep(&pause, &pause); });
    discard_typeahead(c.setup.in_fd);
    // Shown only now, so a key pressed once the text is visible is never among those discarded.
    console_send(true);
    FdByteSource source(c.setup.in_fd, [] { console_send(true); });
    c.keys.read(source);
}

void console_echo(std::string_view bytes) {
    ConsoleState& c = console_state();
    if (c.setup.output_is_console) {
        c.stream.write_text(bytes);
        console_send(true);
    } else if (c.setup.echo_fd >= 0) {
        write_all(c.setup.echo_fd, bytes);
    }
}

void console_ready_keys() {
    ConsoleState& c = console_state();
    if (!c.setup.owns_terminal || !c.setup.input_is_console) return;
    wait_for_foreground();
    // Modes that cannot be set leave the keys cooked; a terminal that is gone ends the input.
    take_keyboard();
}

void toggle_key_labels() {
    ConsoleState& c = console_state();
    c.labels_shown = !c.labels_shown;
    for (int column = 1; column <= ScreenModel::width; ++column) {
        std::size_t i = static_cast<std::size_t>(column - 1);
        unsigned char ch = c.labels_shown && i < key_labels.size() ? key_labels[i] : ' ';
        c.screen.set_cell(ScreenModel::height, column, ch);
    }
}

}  // namespace textio
