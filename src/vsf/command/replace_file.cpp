#include "replace_file.h"

#include <cstring>
#include <ostream>

#include "replacement.h"
#include "vsf/error.h"

namespace vsf_command {

void replace_file(const std::string& path, const std::function<void(std::ostream&)>& write) {
    Replacement out(path);
    // A failure of `write` itself leaves with the new file removed.
    if (out.open_error() == 0) write(out.stream());
    if (int error = out.commit()) throw vsf::Error(std::strerror(error));
}

}  // namespace vsf_command
