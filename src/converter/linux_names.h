// Names as a Linux shell gives them: the command line's path to an existing file that the DOS
// reading misses is taken by its DOS name, and the prompt tells the name to type.
#pragma once

#include "textio/text/text.h"

namespace converter {

/// Step 7: the command tail; where the arguments are the Linux path of an ordinary file that the
/// tail's DOS reading does not reach, that file's DOS name instead.
textio::Text command_line_name();

/// After "does not exist": where the name entered is the Linux path of a file that its DOS
/// reading does not reach, the line that gives the DOS name to type; nothing otherwise.
void show_name_to_type(const textio::Text& entered);

}  // namespace converter
