// The converter's program-wide variables: one set for the whole run.
#pragma once

#include <cstdint>

#include "textio/text/text.h"

namespace converter {

using textio::Text;

/// The step numbers of the program's statements; the error trap and the fatal report show them.
enum Step : std::int32_t {
    start_step = 7,
    banner_step = 8,
    name_step = 10,
    stale_work_file_step = 20,
    conversion_step = 21,
    centre_column_step = 1600,
};

/// The channels of the three files.
constexpr int source_channel = 1;
constexpr int target_channel = 2;
constexpr int work_channel = 3;

/// Names and the line terminator, from the entered name to the completion.
struct Names {
    Text command_line_name;  ///< the command tail, used for the first attempt only
    Text file_name;          ///< as entered; after the split the bare name
    Text directory_prefix;   ///< up to and including the last separator
    Text target_name;
    Text line_terminator;  ///< CR, or CR LF
};

Names& names();

/// The library and the names as a new process finds them, for a process that runs the program
/// again (see textio::reset_library).
void reset_program();

/// The work file's full name: the directory prefix followed by VELPANEL.TMP.
Text work_file_name();

}  // namespace converter
