// A screen file with what lint can mend mended: the changes velpanel makes itself (trailing
// blanks, line ends, NUL bytes, blanks before a length) and those the warnings ask for (a
// byte-order mark removed, UTF-8 text in code page 437, LF line ends as CR LF).
#pragma once

#include <optional>
#include <string>

#include "vsf/code_page.h"
#include "vsf/file.h"

namespace vsf {

struct Fixed {
    std::string bytes;
    std::optional<Refusal> refusal;  ///< UTF-8 text with a character code page 437 lacks
};

/// The mended bytes of `file`; `utf8_text` when its lines are to be encoded. What follows a
/// Ctrl-Z stays as it is.
Fixed fix(const File& file, bool utf8_text);

}  // namespace vsf
