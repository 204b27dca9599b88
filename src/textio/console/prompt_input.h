// prompt_input: the prompt, one edited line from the keyboard or a redirected input, its item.
#pragma once

#include "textio/text/text.h"

namespace textio {

/// Shows the prompt with "? ", reads one edited line and returns its one item.
/// Exhausted redirected input: 62. Ctrl+C or Break: "*Break*" and the end after Break.
Text prompt_input(const Text& prompt, const Where& where = Where::current());

}  // namespace textio
