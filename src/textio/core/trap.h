// The one error trap: armed, running, and the ways out of it.
#pragma once

#include <cstdint>

#include "textio/core/errors.h"

namespace textio {

/// Where the program goes on after the trap: after the failing statement, or at a step's start.
struct ResumePoint {
    enum class Kind { next_statement, step_start } kind;
    std::int32_t step;  ///< the failing step for next_statement, the target step for step_start
};

void arm_error_trap();
/// Removes the trap; while the trap runs, also raises the pending error again, now fatal.
void disarm_error_trap();
/// True when the error goes to the trap (armed, not running); the trap is then running.
bool enter_error_trap(const RuntimeError& error);
ErrorNumber error_number();
std::int32_t error_step();
/// Leave the trap. Both raise 20 when the trap is not running.
ResumePoint resume_next();
ResumePoint resume_at(std::int32_t step);
/// Stops trapping for good (the ends call it).
void stop_trapping();
/// Back to the state at start: disarmed, nothing pending.
void reset_error_trap();

}  // namespace textio
