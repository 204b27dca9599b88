// prompt_input: the prompt, one edited line from the keyboard or a redirected input, its item.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "textio/text/text.h"

namespace textio {

/// Shows the prompt with "? ", reads one edited line and returns its one item.
/// Exhausted redirected input: 62. Ctrl+C or Break: "*Break*", then BreakRequest.
Text prompt_input(const Text& prompt, const Where& where = Where::current());

/// The one item of an accepted line, or nothing when more follows it ("Redo from start").
std::optional<std::string> parse_item(std::string_view line);

}  // namespace textio
