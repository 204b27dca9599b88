/*
 * Sends finished bytes to standard output or, through replace_file, to a named file, and turns a
 * failure into an exit status.
 */
#include "output.h"

#include <iostream>

#include "replace_file.h"

namespace vsf_command {

void deliver(const std::optional<std::string>& path, const std::string& bytes) {
    if (!path) {
        // Checked with the rest of standard output, at the end.
        std::cout << bytes;
        return;
    }
    replace_file(*path, [&](std::ostream& out) { out << bytes; });
}

int deliver_reporting(const std::optional<std::string>& path, const std::string& bytes,
                      int status) {
    // The fallback name serves the error message alone; deliver still gets the empty path.
    std::optional<int> trouble =
        trouble_of(path.value_or("standard output"), [&] { deliver(path, bytes); });
    return trouble.value_or(status);
}

}  // namespace vsf_command
