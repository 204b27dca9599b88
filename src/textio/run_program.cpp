#include "textio/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <optional>
#include <string>

#include "textio/console/console.h"
#include "textio/console/terminal.h"
#include "textio/core/break_request.h"
#include "textio/core/end_actions.h"
#include "textio/core/system_calls.h"
#include "textio/core/trap.h"
#include "textio/ends.h"
#include "textio/files/channel_table.h"
#include "textio/files/directory_lock.h"
#include "textio/files/dos_host.h"

namespace textio {

namespace {

int exit_code(ExitStatus status) {
    return static_cast<int>(status);
}

void write_startup_failure(const char* text) {
    std::string report = std::string("\r\n") + text + "\r\n";
    write_all(STDOUT_FILENO, report);
}

// Reports the error and ends. Closing the files may fail in turn; that failure is reported by the
// end sequence itself, so this loop only guards against a report that cannot be written.
int report_and_end(RuntimeError error) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        try {
            fatal_error_report(error);
        } catch (const ProgramExit& exit) {
            return exit_code(exit.status);
        } catch (const RuntimeError& next) {
            error = next;
        }
    }
    return exit_code(ExitStatus::fatal_error);
}

// Break at a prompt unwinds to here, then takes its end sequence.
int run_to_an_end(void (*program)()) {
    try {
        try {
            program();
        } catch (const BreakRequest&) {
            end_after_break();
        }
        end_program();
    } catch (const ProgramExit& exit) {
        return exit_code(exit.status);
    }
}

bool is_closed(int fd) {
    return fcntl(fd, F_GETFD) == -1 && errno == EBADF;
}

// A standard stream closed by the caller (`velpanel x.scr >&-`) would hand its number to the
// first file opened, and the transcript would be written into that file. Each gets /dev/null
// in its place: read-only for output, so that every write still fails and the loss is told.
void hold_standard_streams() {
    // One poll that asks for nothing and waits for nothing marks each closed one with POLLNVAL.
    struct pollfd streams[] = {{STDIN_FILENO, 0, 0}, {STDOUT_FILENO, 0, 0}, {STDERR_FILENO, 0, 0}};
    int marked = poll(streams, 3, 0);
    if (marked == 0) return;
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        bool closed = marked < 0 ? is_closed(fd) : (streams[fd].revents & POLLNVAL) != 0;
        if (!closed) continue;
        int flags = fd == STDERR_FILENO ? O_WRONLY : O_RDONLY;
        int null = host::retry_interrupted(
            [&] { return host::system_calls().openat(AT_FDCWD, "/dev/null", flags, 0); });
        if (null >= 0 && null != fd) {
            dup2(null, fd);
            host::system_calls().close(null);
        }
    }
}

}  // namespace

int run_started_program(void (*program)(), const char* module) {
    set_module_name(module);
    std::optional<RuntimeError> failure;
    try {
        return run_to_an_end(program);
    } catch (const RuntimeError& error) {
        failure = error;
    } catch (const std::bad_alloc&) {
        failure = RuntimeError(error::out_of_string_space, current_step(), CallSite{});
    }
    return report_and_end(*failure);
}

int run_program(int argc, char** argv, void (*program)(), const char* module) {
    hold_standard_streams();
    take_working_directory();
    try {
        console_start(argc, argv);
    } catch (const ConsoleStartFailure&) {
        write_startup_failure("Error during run-time initialization");
        return exit_code(ExitStatus::fatal_error);
    }
    return run_started_program(program, module);
}

void reset_library() {
    unlock_directory();
    release_all_channels();
    clear_end_actions();
    reset_error_trap();
    set_step(0);
    clear_reports();
}

}  // namespace textio
