// Naming, opening and completion: from the entered name to three open channels and back.
#pragma once

namespace converter {

/// Step 10, second half: directory prefix, bare name and target name.
void split_file_name();
/// Step 20: deletes a work file left by an earlier run.
void remove_stale_work_file();
/// Step 21: opens the three files, detects the line terminator, converts and completes.
[[noreturn]] void open_and_convert();

}  // namespace converter
