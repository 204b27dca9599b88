#include "textio/core/end_actions.h"

#include <vector>

namespace textio {

namespace {

std::vector<std::function<void()>> the_actions;

std::vector<std::function<void()>>& registered() {
    return the_actions;
}

// An action that keeps failing still ends: each failing close releases its channel, so a few
// hundred retries cover every channel there can be.
constexpr int max_attempts = 300;

}  // namespace

void add_end_action(std::function<void()> action) {
    registered().push_back(std::move(action));
}

void clear_end_actions() {
    registered().clear();
}

void run_end_actions(const std::function<void(const RuntimeError&)>& on_error) {
    std::vector<std::function<void()>> actions;
    actions.swap(registered());
    for (auto& action : actions) {
        for (int attempt = 0; attempt < max_attempts; ++attempt) {
            try {
                action();
                break;
            } catch (const RuntimeError& error) {
                on_error(error);
            }
        }
    }
}

}  // namespace textio
