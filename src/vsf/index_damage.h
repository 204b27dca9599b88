// Whether an index can be trusted to find the screens: a file that is no VSF file at all, or
// whose offsets do not lead to the starts of lines, is told apart before anything is shown.
// Private to the library and its command.
#pragma once

#include <optional>
#include <string>

#include "vsf/file.h"
#include "vsf/index.h"

namespace vsf {

/// The reason the index cannot be used, such as "screen 2's offset 000170 is not the start of
/// a line"; nothing when every screen has a length and an offset at the start of a line.
/// Reads one byte before each offset.
std::optional<std::string> index_damage(const File& file, const Index& index);

/// A file whose CR LF became LF, by dos2unix or a checkout that rewrote line ends: LF but no CR
/// in its first block.
bool line_ends_are_lf_alone(const File& file);

}  // namespace vsf
