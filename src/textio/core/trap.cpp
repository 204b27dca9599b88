/*
 * Keeps the single trap state. enter_error_trap accepts an error only while armed and idle, and
 * stores a copy of it; resume_next and resume_at leave through leave_trap and return the place to
 * go on, with the trap still armed for the next error. disarm_error_trap instead throws the stored
 * copy.
 */
#include "textio/core/trap.h"

#include <optional>

namespace textio {

namespace {

struct TrapState {
    bool armed = false;
    bool running = false;
    bool stopped = false;
    std::uint16_t number = 0;
    std::int32_t step = 0;
    // Holds a value exactly while running is true, which disarm_error_trap relies on when it
    // dereferences it.
    std::optional<RuntimeError> pending;
};

TrapState the_trap;

TrapState& trap() {
    return the_trap;
}

void leave_trap() {
    TrapState& t = trap();
    if (!t.running) raise_error(error::resume_without_error);
    t.running = false;
    t.number = 0;
    t.pending.reset();
}

}  // namespace

void arm_error_trap() {
    if (!trap().stopped) trap().armed = true;
}

void disarm_error_trap() {
    TrapState& t = trap();
    t.armed = false;
    if (!t.running) return;
    // The error being handled fails again where it first failed, now with no trap to catch it.
    RuntimeError error = *t.pending;
    // Cleared before the throw, so the trap is already idle and disarmed when the error reaches a
    // handler.
    t.running = false;
    t.pending.reset();
    throw error;
}

bool enter_error_trap(const RuntimeError& error) {
    TrapState& t = trap();
    if (!t.armed || t.running || t.stopped) return false;
    if (error.number() < 1 || error.number() > 255) return false;
    t.running = true;
    t.number = static_cast<std::uint16_t>(error.number());
    t.step = error.step();
    t.pending = error;
    return true;
}

ErrorNumber error_number() {
    return ErrorNumber(trap().number);
}

std::int32_t error_step() {
    return trap().step;
}

ResumePoint resume_next() {
    std::int32_t failed_in = trap().step;
    leave_trap();
    return {ResumePoint::Kind::next_statement, failed_in};
}

ResumePoint resume_at(std::int32_t step) {
    leave_trap();
    return {ResumePoint::Kind::step_start, step};
}

void stop_trapping() {
    TrapState& t = trap();
    t.stopped = true;
    t.armed = false;
}

void reset_error_trap() {
    trap() = TrapState();
}

}  // namespace textio
