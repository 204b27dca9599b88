// The five conversion passes, from the opened source file to the written target file.
#pragma once

#include "textio/text/text.h"

namespace converter {

/// Runs the passes in order. Returns with the last progress row not yet ended; a malformed
/// screen file ends the program here with a fatal conversion error.
void convert(const textio::Text& work_file);

}  // namespace converter
