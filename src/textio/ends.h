// The ends of the program: normal end, the fatal error report, Break, and the end actions.
#pragma once

#include "textio/end_actions.h"
#include "textio/errors.h"

namespace textio {

/// How the program ended, as its exit status tells scripts.
enum class ExitStatus : int { success = 0, conversion_failed = 1, fatal_error = 2, broken = 130 };

/// Thrown by the ends once their work is done; `run_program` turns it into the exit status.
struct ProgramExit {
    ExitStatus status;
};

/// Ends the program normally: end actions, settings restored, no console output.
[[noreturn]] void end_program(ExitStatus status = ExitStatus::success);
/// Writes the fatal error report for the error, then runs the end sequence.
[[noreturn]] void fatal_error_report(const RuntimeError& error);
/// The end sequence after "*Break*" has been written.
[[noreturn]] void end_after_break();

/// Prepares the console, runs the program, and returns the exit status of whichever end it took.
int run_program(int argc, char** argv, void (*program)());

/// Runs the program on a console that is already started; returns its exit status.
int run_started_program(void (*program)());

/// The library as a new process finds it, so that one process can run the program again (the
/// tests and the fuzzers do): no directory locked, no channel open (nothing written out), no end
/// action, the trap disarmed with nothing pending, step 0, nothing reported. The console is
/// wired afresh by console_start_on, as at every start; the working directory stays as taken
/// (take_working_directory takes it again after a change of directory); system calls that a
/// test replaced stay until it puts them back (host::reset_system_calls).
void reset_library();

}  // namespace textio
