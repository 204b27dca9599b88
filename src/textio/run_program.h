// Running the program: its start, the one place its ends are caught, and a fresh start in the
// same process.
#pragma once

namespace textio {

/// Prepares the console, runs the program, and returns the exit status of whichever end it took.
/// `module` names the program in the fatal error report ("in line 21 of module NAME").
int run_program(int argc, char** argv, void (*program)(), const char* module);

/// Runs the program on a console that is already started; returns its exit status.
int run_started_program(void (*program)(), const char* module);

/// Process-wide state, one idiom throughout: each module keeps its state as one object in its
/// source file's unnamed namespace (`the_trap`, `the_console`, `the_calls`, ...), and a header
/// exposes it only through an accessor where other modules must reach it (`console_state()`,
/// `host::system_calls()`, `converter::names()`). Two kinds stand apart for a reason: what a
/// signal handler sets is a `volatile std::sig_atomic_t` flag of its own, and the call-site
/// scope (`site_state` in core/errors.h) lives in its header because every public operation
/// opens one inline. reset_library below puts all of it back as a new process finds it.
///
/// The library as a new process finds it, so that one process can run the program again (the
/// tests and the fuzzers do): no directory locked, no channel open (nothing written out), no end
/// action, the trap disarmed with nothing pending, step 0, nothing reported. The console is
/// wired afresh by console_start_on, as at every start; the working directory stays as taken
/// (take_working_directory takes it again after a change of directory); system calls that a
/// test replaced stay until it puts them back (host::reset_system_calls).
void reset_library();

}  // namespace textio
