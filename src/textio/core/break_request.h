// Break typed at a prompt: the input layer only says so; the program's ends take it from there.
#pragma once

namespace textio {

/// Thrown once "*Break*" has been shown; where the program runs it becomes the Break end.
struct BreakRequest {};

}  // namespace textio
