// Work that every end of the program runs once, such as closing the file channels.
#pragma once

#include <functional>

namespace textio {

void add_end_action(std::function<void()> action);
/// Runs every registered action once, in the order registered; an action that raises stays done.
void run_end_actions();

}  // namespace textio
