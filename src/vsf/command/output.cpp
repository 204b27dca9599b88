#include "output.h"

#include <cstring>
#include <iostream>

#include "replacement.h"
#include "vsf/error.h"

namespace vsf_command {

void deliver(const std::optional<std::string>& path, const std::string& bytes) {
    if (!path) {
        // Checked with the rest of standard output, at the end.
        std::cout << bytes;
        return;
    }
    Replacement out(*path);
    if (out.open_error() == 0) out.stream() << bytes;
    if (int error = out.commit()) throw vsf::Error(std::strerror(error));
}

}  // namespace vsf_command
