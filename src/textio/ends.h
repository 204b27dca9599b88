// The ends of the program: normal end, the fatal error report, Break, and the end actions.
#pragma once

#include "textio/core/end_actions.h"
#include "textio/core/errors.h"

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
/// Where the fatal error report says the error was: "module NAME".
void set_module_name(const char* name);
/// Back to nothing reported, as at start (reset_library).
void clear_reports();

}  // namespace textio
