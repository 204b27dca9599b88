// The console on pipes and temporary files: a captured output, a closed input, and a started
// console wired to them.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "textio/console/console.h"
#include "textio/console/console_state.h"

namespace textio_test {

using namespace textio;

class Capture {
  public:
    Capture() : file_(std::tmpfile()) {}
    ~Capture() { std::fclose(file_); }
    int fd() const { return fileno(file_); }
    std::string contents() const {
        std::string all;
        char buffer[4096];
        ssize_t n;
        off_t at = 0;
        while ((n = pread(fd(), buffer, sizeof buffer, at)) > 0) {
            all.append(buffer, static_cast<std::size_t>(n));
            at += n;
        }
        return all;
    }

  private:
    std::FILE* file_;
};

/// Input already written and closed, so reading it to the end finds the end.
class Input {
  public:
    explicit Input(std::string_view bytes) {
        int fds[2];
        if (pipe(fds) != 0) std::abort();
        read_fd_ = fds[0];
        if (write(fds[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            std::abort();
        }
        close(fds[1]);
    }
    ~Input() { close(read_fd_); }
    int fd() const { return read_fd_; }

  private:
    int read_fd_;
};

enum class Output { screen, stream };

struct Console {
    Capture out;
    Input in;
    Capture echo;

    Console(Output output, std::string_view input = "", bool keyboard = false,
            bool with_echo = false)
        : in(input) {
        ConsoleSetup setup;
        setup.in_fd = in.fd();
        setup.out_fd = out.fd();
        setup.input_is_console = keyboard;
        setup.output_is_console = output == Output::screen;
        setup.echo_fd = with_echo ? echo.fd() : -1;
        console_start_on(setup);
    }
    const ScreenModel& screen() const { return console_state().screen; }
    std::string row(int r) const {
        std::string text = screen().row_text(r);
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }
    std::string sent() {
        console_flush();
        return out.contents();
    }
};

/// Starts `console` again as on the process's own terminal, where the send timer, not the clock,
/// keeps the pace of the items. The terminal's modes are not touched: none were taken.
inline void own_terminal(Console& console) {
    ConsoleSetup setup;
    setup.in_fd = console.in.fd();
    setup.out_fd = console.out.fd();
    setup.input_is_console = false;
    setup.owns_terminal = true;
    console_start_on(setup);
}

/// Moves the cursor to `column` of its row by printing dots.
inline void to_column(int column) {
    print_text(Text(std::string(static_cast<std::size_t>(column - 1), '.')));
}

}  // namespace textio_test
