#include "textio/ends.h"

#include <unistd.h>

#include <cstring>
#include <string>

#include "textio/console/console.h"
#include "textio/console/terminal.h"
#include "textio/core/trap.h"
#include "textio/files/channel_table.h"
#include "textio/files/directory_lock.h"

namespace textio {

namespace {

struct EndsState {
    // Set by the program at its start; the report names it.
    const char* module_name = "";
    // Set once any report has been written, so the exit status tells that something failed.
    bool reported = false;
};
EndsState the_ends;

void write_report(const RuntimeError& error) {
    console_end_line();
    std::string line = error_message(error.number());
    line += " in line " + std::to_string(error.step()) + " of ";
    line += std::string("module ") + the_ends.module_name;
    line += " at address " + format_call_site(error.site());
    console_write(line);
    console_end_line();
    the_ends.reported = true;
}

// The files are closed first, so that no other run takes over the directory while their last
// output is still being written; the lock goes before any key wait.
void run_end_actions_reporting() {
    run_end_actions(write_report);
    unlock_directory();
}

// After everything else, so that it is the last line a script's log shows.
void tell_transcript_lost(int error) {
    std::string line = "velpanel: transcript not written: ";
    line += std::strerror(error);
    line += '\n';
    write_all(STDERR_FILENO, line);
}

[[noreturn]] void leave(ExitStatus status) {
    console_restore();
    if (the_ends.reported && status == ExitStatus::success) status = ExitStatus::fatal_error;
    // The target may be whole, but a run whose transcript was lost is no clean run.
    if (int error = transcript_error()) {
        tell_transcript_lost(error);
        if (status == ExitStatus::success) status = ExitStatus::fatal_error;
    }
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
    if (the_ends.reported) end_sequence(ExitStatus::fatal_error);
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

void set_module_name(const char* name) {
    the_ends.module_name = name;
}

void clear_reports() {
    the_ends.reported = false;
}

}  // namespace textio
