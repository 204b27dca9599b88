// The converter's program: start, banner, the name of the source file, and the error trap.
#pragma once

#include <cstdint>

#include "textio/text.h"

namespace converter {

/// The program entry handed to the run-time; it ends through one of the ends, never by return.
void main_program();

/// Start column of a banner line on the 80-column screen. Step 1600.
std::int16_t centre_column(const textio::Text& line);

}  // namespace converter
