/*
 * Puts a terminal into raw key input and, at the end, gives back its modes and leaves the cursor
 * in a chosen place, whether the program asks for it or a signal ends it. take_terminal saves the
 * modes and installs the handlers, and set_screen_park records the cursor's place.
 * restore_terminal uses both, called directly or from on_ending_signal, so they share file-level
 * variables. A resize only sets a flag, which take_resized reads and clears.
 */
#include "textio/terminal.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace textio {

namespace {

// Read by the signal handlers, hence plain values set before the handlers can see them.
int mode_fd = -1;
termios saved_modes;
volatile std::sig_atomic_t modes_changed = 0;
int screen_fd = -1;
volatile std::sig_atomic_t park_row = 0;  // 0: nothing drawn yet
volatile std::sig_atomic_t park_line_feed = 0;
volatile std::sig_atomic_t resized = 0;

constexpr int ending_signals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGABRT,
                                  SIGSEGV, SIGBUS, SIGFPE, SIGILL};
struct sigaction previous[NSIG];

// Decimal digits without the library, for the signal path.
std::size_t put_number(char* out, int n) {
    // Digits come out last first, so 24 is stored as '4', '2' and copied out reversed. The do loop
    // makes 0 print as "0".
    char digits[12];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0 && count < sizeof digits);
    for (std::size_t i = 0; i < count; ++i) out[i] = digits[count - 1 - i];
    return count;
}

std::size_t append(char* out, std::size_t at, const char* text) {
    std::size_t n = std::strlen(text);
    std::memcpy(out + at, text, n);
    return at + n;
}

void park_cursor() {
    if (screen_fd < 0 || park_row <= 0) return;
    char out[48];
    std::size_t n = compose_park(ParkPlace{park_row, park_line_feed != 0}, out);
    write_all(screen_fd, std::string_view(out, n));
    // Marks the place as used: another restore leaves the cursor alone until set_screen_park gives
    // a new row.
    park_row = 0;
}

void on_ending_signal(int signal) {
    int saved_errno = errno;
    restore_terminal();
    // Hand the signal on to whoever handled it before (the default action, or a sanitizer).
    sigaction(signal, &previous[signal], nullptr);
    errno = saved_errno;
    // The signal is blocked while its handler runs, so this one stays pending and reaches the
    // reinstated handler once this function returns.
    raise(signal);
}

void on_resize(int) {
    resized = 1;
}

void install_handlers() {
    for (int signal : ending_signals) {
        struct sigaction action {};
        action.sa_handler = on_ending_signal;
        sigemptyset(&action.sa_mask);
        sigaction(signal, nullptr, &previous[signal]);
        // A signal someone chose to ignore (nohup) stays ignored.
        if (previous[signal].sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
    struct sigaction action {};
    action.sa_handler = on_resize;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a key wait wakes up and draws the screen for the new size.
    sigaction(SIGWINCH, &action, nullptr);
}

}  // namespace

std::size_t compose_park(ParkPlace place, char* out) {
    // Resetting the scroll region moves the cursor, so the position has to follow it: row 25 ends
    // in ESC[25;1H.
    std::size_t n = append(out, 0, "\x1b[r\x1b[?25h\x1b[");
    n += put_number(out + n, place.row);
    n = append(out, n, ";1H");
    if (place.line_feed) n = append(out, n, "\r\n");
    return n;
}

TerminalSize terminal_size(int fd) {
    TerminalSize size;
    winsize ws{};
    if (ioctl(fd, TIOCGWINSZ, &ws) == 0) {
        // A terminal may report 0 for a size it does not know; the default in TerminalSize then
        // stands.
        if (ws.ws_row > 0) size.rows = ws.ws_row;
        if (ws.ws_col > 0) size.columns = ws.ws_col;
    }
    return size;
}

void write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        // A write may take only part of the bytes, hence the loop; a failure other than EINTR
        // drops the rest without a report.
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

bool take_terminal(int fd) {
    if (modes_changed) return true;
    if (tcgetattr(fd, &saved_modes) != 0) return false;
    termios raw = saved_modes;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | ISTRIP | IXON);
    // Without ICANON keys arrive before Enter is pressed, and without ISIG Ctrl-C arrives as a
    // byte instead of a signal.
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    mode_fd = fd;
    install_handlers();
    if (tcsetattr(fd, TCSANOW, &raw) != 0) return false;
    modes_changed = 1;
    return true;
}

void set_screen_park(int fd, ParkPlace place) {
    screen_fd = fd;
    park_line_feed = place.line_feed ? 1 : 0;
    park_row = place.row;
}

void restore_terminal() {
    park_cursor();
    if (modes_changed) {
        // TCSADRAIN lets output already written to this terminal go out before the modes change.
        tcsetattr(mode_fd, TCSADRAIN, &saved_modes);
        modes_changed = 0;
    }
}

bool take_resized() {
    if (!resized) return false;
    resized = 0;
    return true;
}

void discard_typeahead(int fd) {
    tcflush(fd, TCIFLUSH);
}

}  // namespace textio
