// Where a command's whole output goes: standard output, or a file that is written under a
// name of its own beside the one asked for and renamed into place once it is complete, so that
// a failed run leaves the old file as it was.
#pragma once

#include <optional>
#include <string>

namespace vsf_command {

/// Writes `bytes` to `path`, or to standard output without one. A failed write throws
/// vsf::Error naming the system's reason; nothing is left under `path` then.
void deliver(const std::optional<std::string>& path, const std::string& bytes);

}  // namespace vsf_command
