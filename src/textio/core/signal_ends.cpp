#include "textio/core/signal_ends.h"

#include <cerrno>
#include <csignal>

namespace textio {

namespace {

constexpr int ending_signals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGABRT,
                                  SIGSEGV, SIGBUS, SIGFPE, SIGILL};

// A fixed table, read by the handlers: an action is in place before the count says so.
constexpr int max_actions = 8;
SignalEndAction actions[max_actions];
volatile std::sig_atomic_t action_count = 0;
bool installed = false;
struct sigaction previous[NSIG];

void on_ending_signal(int signal) {
    int saved_errno = errno;
    run_signal_end_actions();
    // Hand the signal on to whoever handled it before (the default action, or a sanitizer);
    // blocked while the handler runs, it takes its course once the handler returns.
    sigaction(signal, &previous[signal], nullptr);
    errno = saved_errno;
    raise(signal);
}

// The handler goes in by the call that also tells the action before it, and a signal ignored
// before (nohup) is put back to ignored. The signals wait meanwhile: one that comes while its
// handler stands in for an ignored action is discarded when the action is put back, as it would
// have been ignored.
void install_unless_ignored() {
    sigset_t ending;
    sigemptyset(&ending);
    for (int signal : ending_signals) sigaddset(&ending, signal);
    struct sigaction action {};
    action.sa_handler = on_ending_signal;
    // The other ending signals wait, so that no action is cut off by a second one.
    action.sa_mask = ending;
    sigset_t before;
    sigprocmask(SIG_BLOCK, &ending, &before);
    for (int signal : ending_signals) {
        sigaction(signal, &action, &previous[signal]);
        if (previous[signal].sa_handler == SIG_IGN) sigaction(signal, &previous[signal], nullptr);
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace

void add_signal_end_action(SignalEndAction action) {
    for (int i = 0; i < action_count; ++i) {
        if (actions[i] == action) return;
    }
    if (action_count < max_actions) {
        actions[action_count] = action;
        action_count = action_count + 1;
    }
    if (installed) return;
    installed = true;
    install_unless_ignored();
}

void run_signal_end_actions() {
    for (int i = 0; i < action_count; ++i) actions[i]();
}

}  // namespace textio
