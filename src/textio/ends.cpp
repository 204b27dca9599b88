#include "textio/ends.h"

#include <unistd.h>

#include <new>
#include <optional>
#include <string>

#include "textio/channel_table.h"
#include "textio/console.h"
#include "textio/directory_lock.h"
#include "textio/dos_host.h"
#include "textio/trap.h"

namespace textio {

namespace {

constexpr const char* module_name = "VELPANEL";

// Set once any report has been written, so the exit status tells that something failed.
bool reported = false;

void write_report(const RuntimeError& error) {
    console_end_line();
    std::string line = error_message(error.number());
    line += " in line " + std::to_string(error.step()) + " of ";
    line += std::string("module ") + module_name;
    line += " at address " + format_call_site(error.site());
    console_write(line);
    console_end_line();
    reported = true;
}

// The files are closed first, so that no other run takes over the directory while their last
// output is still being written; the lock goes before any key wait.
void run_end_actions_reporting() {
    run_end_actions(write_report);
    unlock_directory();
}

[[noreturn]] void leave(ExitStatus status) {
    console_restore();
    if (reported && status == ExitStatus::success) status = ExitStatus::fatal_error;
    throw ProgramExit{status};
}

void closing_key_wait() {
    if (input_redirected() || output_redirected()) return;
    console_end_line();
    console_write("Hit any key to return to system");
    wait_for_key();
    console_end_line();
}

[[noreturn]] void end_sequence(ExitStatus status) {
    stop_trapping();
    run_end_actions_reporting();
    closing_key_wait();
    leave(status);
}

}  // namespace

void end_program(ExitStatus status) {
    stop_trapping();
    run_end_actions_reporting();
    // A failure while the files were closed has been reported; its user still gets the key wait.
    if (reported) end_sequence(ExitStatus::fatal_error);
    leave(status);
}

void fatal_error_report(const RuntimeError& error) {
    stop_trapping();
    write_report(error);
    end_sequence(ExitStatus::fatal_error);
}

void end_after_break() {
    end_sequence(ExitStatus::broken);
}

namespace {

int exit_code(ExitStatus status) {
    return static_cast<int>(status);
}

void write_startup_failure(const char* text) {
    std::string report = std::string("\r\n") + text + "\r\n";
    ssize_t ignored = write(STDOUT_FILENO, report.data(), report.size());
    (void)ignored;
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

}  // namespace

int run_started_program(void (*program)()) {
    std::optional<RuntimeError> failure;
    try {
        program();
        end_program();
    } catch (const ProgramExit& exit) {
        return exit_code(exit.status);
    } catch (const RuntimeError& error) {
        failure = error;
    } catch (const std::bad_alloc&) {
        failure = RuntimeError(error::out_of_string_space, current_step(), CallSite{});
    }
    return report_and_end(*failure);
}

int run_program(int argc, char** argv, void (*program)()) {
    take_working_directory();
    try {
        console_start(argc, argv);
    } catch (const ConsoleStartFailure&) {
        write_startup_failure("Error during run-time initialization");
        return exit_code(ExitStatus::fatal_error);
    }
    return run_started_program(program);
}

void reset_library() {
    unlock_directory();
    release_all_channels();
    clear_end_actions();
    reset_error_trap();
    set_step(0);
    reported = false;
}

}  // namespace textio
