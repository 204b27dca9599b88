// The files the commands read: a path, or "-" for standard input read whole into memory.
#pragma once

#include <string>

#include "vsf/file.h"

namespace vsf_command {

/// The name standard input goes by in findings and messages.
inline constexpr const char* standard_input_name = "<stdin>";

/// Opens `path`, or with "-" reads standard input to its end; throws vsf::ReadError.
vsf::File open_input(const std::string& path);

/// What a message names the input by: `path`, or "<stdin>" for "-".
std::string input_name(const std::string& path);

}  // namespace vsf_command
