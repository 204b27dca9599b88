// Work that every end of the program runs once, such as closing the file channels.
#pragma once

#include <functional>

#include "textio/core/errors.h"

namespace textio {

void add_end_action(std::function<void()> action);
/// Forgets every registered action without running it.
void clear_end_actions();
/// Runs every registered action once. An action that raises is reported through `on_error` and
/// run again, so that it can finish what it left (closing the channels still open).
void run_end_actions(const std::function<void(const RuntimeError&)>& on_error);

}  // namespace textio
