// The pace of sending to a terminal: a one-shot timer, started at each sending, whose signal
// only marks the interval over. Testing the mark costs a load; reading a clock for every
// printed item costs more than the item itself.
#pragma once

#include <chrono>
#include <csignal>

namespace textio {

namespace send_timer_detail {
// Set by the timer's signal handler; 1 while no interval runs.
inline volatile std::sig_atomic_t interval_over = 1;
}  // namespace send_timer_detail

/// Installs the handler of the timer's signal (SIGALRM) and makes the timer. False, with
/// nothing changed, when the system refuses or the signal is blocked (it would never arrive).
bool start_send_timer();

/// Lowers the mark and arms the timer for one `interval`. False when the timer cannot be
/// armed; the mark is then left up, so nothing waits for a signal that will not come.
bool start_send_interval(std::chrono::nanoseconds interval);

/// Whether the interval started last is over, or none was started.
inline bool send_interval_over() {
    return send_timer_detail::interval_over != 0;
}

/// Disarms and deletes the timer, then puts the signal's earlier handler back: in this order,
/// so that no signal comes after the handler is gone (by default SIGALRM ends the process).
void stop_send_timer();

}  // namespace textio
