// The screen file behind a VSF file: its control lines without their offset fields, every other
// line unchanged, all with the file's one terminator.
#pragma once

#include <ostream>

#include "file.h"

namespace vsf {

/// Writes the screen file that converts back to `file`. Streams: holds one line at a time.
void extract(const File& file, std::ostream& out);

}  // namespace vsf
