#include "textio/console/terminal.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string_view>

#include "textio/console/escapes.h"
#include "textio/core/signal_ends.h"
#include "textio/core/system_calls.h"

namespace textio {

namespace {

// Read by the signal handlers, hence plain values set before the handlers can see them.
int mode_fd = -1;
termios saved_modes;
termios raw_modes;
bool prepared = false;
volatile std::sig_atomic_t modes_changed = 0;
// The program reads keys, so its modes belong on the terminal whenever it is in the foreground.
volatile std::sig_atomic_t raw_wanted = 0;
int screen_fd = -1;
volatile std::sig_atomic_t park_row = 0;  // 0: nothing drawn yet
volatile std::sig_atomic_t park_line_feed = 0;
volatile std::sig_atomic_t repaint = 0;
// Counts the continues, so that a stop the system discarded is told from one that happened.
volatile std::sig_atomic_t continues = 0;
void (*volatile before_stop)() = nullptr;
bool stops_watched = false;

// Decimal digits without the library, for the signal path.
std::size_t put_number(char* out, int n) {
    char digits[12];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0 && count < sizeof digits);
    for (std::size_t i = 0; i < count; ++i) out[i] = digits[count - 1 - i];
    return count;
}

std::size_t append(char* out, std::size_t at, std::string_view text) {
    std::memcpy(out + at, text.data(), text.size());
    return at + text.size();
}

void park_cursor() {
    if (screen_fd < 0 || park_row <= 0) return;
    char out[48];
    std::size_t n = compose_park(ParkPlace{park_row, park_line_feed != 0}, out);
    write_all(screen_fd, std::string_view(out, n));
    park_row = 0;
}

bool foreground(int fd) {
    pid_t group = host::system_calls().tcgetpgrp(fd);
    // A terminal that is not the controlling one has no foreground group to be stopped by.
    return group < 0 || group == getpgrp();
}

void set_modes(const termios& modes) {
    host::retry_interrupted(
        [&] { return host::system_calls().tcsetattr(mode_fd, TCSADRAIN, &modes); });
}

void give_back_modes() {
    if (!modes_changed) return;
    set_modes(saved_modes);
    modes_changed = 0;
}

void install(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Slow calls go on after the handler; a key wait polls, and poll wakes up all the same.
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

// Back from a stop, or after a stop that did not happen: the modes again if the terminal is
// ours now (a job continued in the background takes them when it next reads a key), and the
// whole screen drawn again.
void resume_terminal() {
    if (raw_wanted && !modes_changed && foreground(mode_fd)) {
        set_modes(raw_modes);
        modes_changed = 1;
    }
    repaint = 1;
}

// A stop sent from outside (kill -TSTP, a job-control stop): the terminal is given back as it
// was found and the process stops by the default action. In a process group that no shell
// watches (orphaned), the system discards that stop and the program simply goes on.
void on_stop(int) {
    int saved_errno = errno;
    if (void (*action)() = before_stop) action();
    park_cursor();
    give_back_modes();
    struct sigaction stop_by_default {};
    stop_by_default.sa_handler = SIG_DFL;
    sigemptyset(&stop_by_default.sa_mask);
    sigaction(SIGTSTP, &stop_by_default, nullptr);
    sigset_t stop_only;
    sigemptyset(&stop_only);
    sigaddset(&stop_only, SIGTSTP);
    sigset_t before;
    sigprocmask(SIG_UNBLOCK, &stop_only, &before);
    raise(SIGTSTP);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    install(SIGTSTP, on_stop);
    resume_terminal();
    errno = saved_errno;
}

// Continued after any stop, also one by SIGSTOP or a background read.
void on_continue(int) {
    int saved_errno = errno;
    continues = continues + 1;
    resume_terminal();
    errno = saved_errno;
}

void on_resize(int) {
    repaint = 1;
}

void install_handlers() {
    add_signal_end_action(restore_terminal);
    watch_stops();
    install(SIGCONT, on_continue);
    install(SIGWINCH, on_resize);
}

}  // namespace

void set_before_stop(void (*action)()) {
    before_stop = action;
}

void watch_stops() {
    if (stops_watched) return;
    stops_watched = true;
    struct sigaction stop_before {};
    sigaction(SIGTSTP, nullptr, &stop_before);
    // A stop someone chose to ignore stays ignored.
    if (stop_before.sa_handler != SIG_IGN) install(SIGTSTP, on_stop);
}

std::size_t compose_park(ParkPlace place, char* out) {
    std::size_t n = append(out, 0, escape::whole_region);
    n = append(out, n, escape::show_cursor);
    n = append(out, n, "\x1b[");
    n += put_number(out + n, place.row);
    n = append(out, n, ";1H");
    if (place.line_feed) n = append(out, n, "\r\n");
    return n;
}

TerminalSize terminal_size(int fd) {
    TerminalSize size;
    winsize ws{};
    if (host::system_calls().window_size(fd, &ws) == 0) {
        if (ws.ws_row > 0) size.rows = ws.ws_row;
        if (ws.ws_col > 0) size.columns = ws.ws_col;
    }
    return size;
}

int write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = host::retry_interrupted(
            [&] { return host::system_calls().write(fd, bytes.data(), bytes.size()); });
        if (n < 0) return errno;
        // A write that takes nothing, and says no reason, will not take it later either.
        if (n == 0) return EIO;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

bool take_terminal(int fd) {
    if (!prepared) {
        if (host::retry_interrupted(
                [&] { return host::system_calls().tcgetattr(fd, &saved_modes); }) != 0) {
            return false;
        }
        raw_modes = saved_modes;
        raw_modes.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | ISTRIP | IXON);
        raw_modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
        raw_modes.c_cc[VMIN] = 1;
        raw_modes.c_cc[VTIME] = 0;
        mode_fd = fd;
        raw_wanted = 1;
        install_handlers();
        prepared = true;
    }
    // In the background, setting the modes would stop the job; they wait for the first key.
    if (foreground(fd)) return take_keyboard();
    return true;
}

bool take_keyboard() {
    if (!prepared || modes_changed) return true;
    // From the background this stops the job until it is brought to the foreground.
    if (host::retry_interrupted(
            [&] { return host::system_calls().tcsetattr(mode_fd, TCSANOW, &raw_modes); }) != 0) {
        return false;
    }
    modes_changed = 1;
    return true;
}

bool in_foreground(int fd) {
    return foreground(fd);
}

void wait_for_foreground() {
    if (!prepared) return;
    while (!foreground(mode_fd)) {
        std::sig_atomic_t before = continues;
        // The whole job stops, as it does when the system stops it for touching the terminal.
        kill(0, SIGTTOU);
        // Not stopped: the signal is ignored, or the system discards it (an orphaned group).
        if (continues == before) return;
    }
}

void set_screen_park(int fd, ParkPlace place) {
    screen_fd = fd;
    park_line_feed = place.line_feed ? 1 : 0;
    park_row = place.row;
}

void restore_terminal() {
    raw_wanted = 0;
    park_cursor();
    give_back_modes();
}

bool take_repaint() {
    if (!repaint) return false;
    repaint = 0;
    return true;
}

bool addresses_cursor(const char* term) {
    return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

void discard_typeahead(int fd) {
    host::retry_interrupted([&] { return host::system_calls().tcflush(fd, TCIFLUSH); });
}

}  // namespace textio
