// The last work when a signal ends the program (SIGTERM, SIGHUP, SIGINT, SIGQUIT, or a crash):
// the terminal given back, a half-written target emptied. It runs in the signal handler, so
// every action uses async-signal-safe calls only.
#pragma once

namespace textio {

using SignalEndAction = void (*)();

/// Adds an action, run in the order added before the signal takes its course (the default
/// action, or whoever handled it before). The first call installs the handlers; a signal that
/// the process ignores (nohup, a shell without job control) stays ignored. An action added
/// twice runs once.
void add_signal_end_action(SignalEndAction action);

/// Runs the actions, as the handlers do.
void run_signal_end_actions();

}  // namespace textio
