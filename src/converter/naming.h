// The entered name taken apart, and the line terminator the source file uses.
#pragma once

namespace converter {

/// Step 10, second half: directory prefix, bare name and target name.
void split_file_name();
/// Step 21, after the opens: the first line's last byte tells the terminator, LF for CR LF and
/// anything else for CR alone.
void detect_line_terminator();

}  // namespace converter
