// Two files' differences as one HTML page: what became of each screen, and every changed screen
// drawn old beside new with the cells that differ marked.
#pragma once

#include <string>
#include <vector>

#include "vsf/screen_diff.h"

namespace vsf {

std::string render_diff_html(const std::string& old_path, const std::string& new_path,
                             const std::vector<ScreenChange>& changes);

}  // namespace vsf
