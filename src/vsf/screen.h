// One screen read the way a program that seeks uses the file: from its offset, its declared
// number of lines, whatever the rest of the file holds.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "file.h"
#include "index.h"

namespace vsf {

/// The screen with this number (from 1) or, failing that, this name, compared without regard to
/// letter case; null when there is none.
const Screen* find_screen(const Index& index, std::string_view number_or_name);

/// Hands each line of the screen to `take`, in order. A screen without an offset or a valid
/// length, or one that the file ends inside, throws vsf::Error (after the lines it has).
void read_screen(const File& file, const Screen& screen,
                 const std::function<void(const std::string&)>& take);

/// The lines of the screen, in order; throws as the form above does.
std::vector<std::string> read_screen(const File& file, const Screen& screen);

}  // namespace vsf
