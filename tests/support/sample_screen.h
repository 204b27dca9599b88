// The worked example: a screen file of two screens, MAIN of three lines and HELP of two, with a
// trailing blank to drop and a line after the last block.
#pragma once

#include <string>
#include <vector>

namespace test_support {

inline std::vector<std::string> sample_screen_lines() {
    return {"!MAIN,3",     "!HELP,2 Help text", "----",
            "Main line 1", "Main line 2   ",    "Main line 3",
            "----",        "Help line 1",       "Help line 2",
            "end"};
}

/// Lines joined with `terminator` after each.
inline std::string join(const std::vector<std::string>& lines, const std::string& terminator) {
    std::string joined;
    for (const auto& line : lines) joined += line + terminator;
    return joined;
}

/// The worked example with CR LF line ends.
inline std::string sample_screen() {
    return join(sample_screen_lines(), "\r\n");
}

}  // namespace test_support
