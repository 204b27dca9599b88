// Words that the findings of check and lint and the errors of the library share, made in one
// place so that every message spells them alike.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "textio/files/line_reader.h"
#include "vsf/index.h"

namespace vsf {

/// "screen 2 (HELP)": a screen as every message names it.
inline std::string screen_label(std::int64_t number, std::string_view name) {
    return "screen " + std::to_string(number) + " (" + std::string(name) + ")";
}

/// "1 line", "2 lines": a count with its noun.
inline std::string counted(std::int64_t count, const char* one) {
    return std::to_string(count) + " " + one + (count == 1 ? "" : "s");
}

/// The same for a screen of the index.
inline std::string screen_label(const Screen& screen) {
    return screen_label(screen.number, screen.fields.name);
}

/// "CR LF" or "CR", as messages write a line end.
inline const char* line_end_words(textio::LineEnd ending) {
    return ending == textio::LineEnd::cr_lf ? "CR LF" : "CR";
}

}  // namespace vsf
