/*
 * Queues callbacks and runs them from the front until none are left, including those added
 * meanwhile.
 */
#include "textio/end_actions.h"

#include <vector>

namespace textio {

namespace {
std::vector<std::function<void()>>& pending() {
    static std::vector<std::function<void()>> actions;
    return actions;
}
}  // namespace

void add_end_action(std::function<void()> action) { pending().push_back(std::move(action)); }

void run_end_actions() {
    auto& actions = pending();
    while (!actions.empty()) {
        auto action = std::move(actions.front());
        // Removed before the call, so an action that throws is not run again by a later call.
        actions.erase(actions.begin());
        action();
    }
}

}  // namespace textio
