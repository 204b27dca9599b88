#include "textio/console/send_timer.h"

#include <time.h>

namespace textio {

namespace {

constexpr int timer_signal = SIGALRM;
timer_t timer;
bool running = false;
struct sigaction previous;

void on_interval_over(int) {
    send_timer_detail::interval_over = 1;
}

bool signal_blocked() {
    sigset_t mask;
    sigprocmask(SIG_BLOCK, nullptr, &mask);
    return sigismember(&mask, timer_signal) == 1;
}

}  // namespace

bool start_send_timer() {
    if (running) return true;
    if (signal_blocked()) return false;
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = timer_signal;
    if (timer_create(CLOCK_MONOTONIC, &event, &timer) != 0) return false;
    struct sigaction action {};
    action.sa_handler = on_interval_over;
    sigemptyset(&action.sa_mask);
    // Slow calls go on after the handler; those that never restart (poll, nanosleep) are
    // retried by their callers.
    action.sa_flags = SA_RESTART;
    sigaction(timer_signal, &action, &previous);
    send_timer_detail::interval_over = 1;
    running = true;
    return true;
}

bool start_send_interval(std::chrono::nanoseconds interval) {
    if (!running) return false;
    // Lowered before arming: a signal between the two would otherwise be lost, and the mark
    // never raised again.
    send_timer_detail::interval_over = 0;
    itimerspec once{};
    once.it_value.tv_sec = static_cast<time_t>(interval.count() / 1'000'000'000);
    once.it_value.tv_nsec = static_cast<long>(interval.count() % 1'000'000'000);
    if (timer_settime(timer, 0, &once, nullptr) == 0) return true;
    send_timer_detail::interval_over = 1;
    return false;
}

void stop_send_timer() {
    if (!running) return;
    timer_delete(timer);
    sigaction(timer_signal, &previous, nullptr);
    send_timer_detail::interval_over = 1;
    running = false;
}

}  // namespace textio
