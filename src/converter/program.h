// The converter's program: its steps in order, from the start to the completion, and the trap.
#pragma once

#include <cstdint>

#include "textio/text/text.h"

namespace converter {

/// The module that the fatal error report names.
inline constexpr const char* module_name = "VELPANEL";

/// The program entry handed to the run-time; it ends through one of the ends, never by return.
void main_program();

/// The one tail of the completion and of a fatal conversion error: every file closed, the work
/// file deleted.
void close_and_delete_work_file();

/// Start column of a banner line on the 80-column screen. Step 1600.
std::int16_t centre_column(const textio::Text& line);

}  // namespace converter
