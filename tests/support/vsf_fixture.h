// A sound VSF file of two screens, and a scratch directory to write variants of it into.
#pragma once

#include <string>
#include <vector>

#include "support/files.h"
#include "support/scratch_dir.h"

namespace testing_vsf {

/// Two screens; ORDERS starts at byte 65 and HELP at byte 104.
inline const std::vector<std::string> sound_lines = {
    "!ORDERS,2,000065 Order entry",
    "!HELP,2,000104",
    "==== orders ====",
    " Customer:",
    " Article:",
    "==== help ====",
    " F1 shows this screen.",
    " Esc goes back.",
};

inline std::string joined(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + end;
    return bytes;
}

}  // namespace testing_vsf
