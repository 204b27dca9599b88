// A screen file with what lint can mend mended: the changes velpanel makes itself (trailing
// blanks, line ends, NUL bytes, blanks before a length) and those the warnings ask for (a
// byte-order mark removed, UTF-8 text in code page 437, LF line ends as CR LF).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "vsf/code_page.h"

namespace vsf {

struct Fixed {
    std::string bytes;
    std::optional<Refusal> refusal;  ///< UTF-8 text with a character code page 437 lacks
};

/// The mended form of a screen file's `bytes`; `utf8_text` when its lines are to be encoded.
/// What follows a Ctrl-Z stays as it is.
Fixed fix(std::string_view bytes, bool utf8_text);

}  // namespace vsf
