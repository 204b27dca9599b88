// A whole file as one self-contained HTML page: the index of its screens, then every screen as
// the console shows it. No script, no fetched resource.
#pragma once

#include <string>

#include "vsf/screen_set.h"

namespace vsf {

/// The page for `set`, read from the file `path` names.
std::string render_html(const std::string& path, const ScreenSet& set);

}  // namespace vsf
