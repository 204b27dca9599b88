// Where a command's whole output goes: standard output, or a file that is written under a
// name of its own beside the one asked for and renamed into place once it is complete, so that
// a failed run leaves the old file as it was.
#pragma once

#include <optional>
#include <string>

#include "commands.h"
#include "vsf/error.h"

namespace vsf_command {

/// Writes `bytes` to `path`, or to standard output without one. A failed write throws
/// vsf::Error naming the system's reason; nothing is left under `path` then.
void deliver(const std::optional<std::string>& path, const std::string& bytes);

/// deliver, its failure reported ("vsf: OUT: reason"): `status` once the bytes are written,
/// else status_trouble.
int deliver_reporting(const std::optional<std::string>& path, const std::string& bytes, int status);

/// Runs `work`; an error of the library that it raises is reported with `place` and gives
/// status_trouble, as does nothing else. Empty when the work ran through.
template <typename Work>
std::optional<int> trouble_of(const std::string& place, Work&& work) {
    try {
        work();
    } catch (const vsf::Error& error) {
        report_error(place, error.what());
        return status_trouble;
    }
    return std::nullopt;
}

}  // namespace vsf_command
