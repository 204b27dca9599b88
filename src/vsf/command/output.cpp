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

}  // namespace vsf_command
