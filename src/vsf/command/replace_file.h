// Writing a file whole or not at all: the bytes go to a new file beside it, which is renamed
// into place only when every byte was written and closed.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

namespace vsf_command {

/// Writes `path` by `write`; an existing file keeps its permissions. Throws vsf::Error with the
/// system's message when anything fails; `path` is then as it was.
void replace_file(const std::string& path, const std::function<void(std::ostream&)>& write);

}  // namespace vsf_command
