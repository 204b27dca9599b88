// One screen as an SVG picture: every glyph placed at its cell's coordinates, so the grid holds
// in any viewer and with any font.
#pragma once

#include <string>

#include "vsf/screen_set.h"

namespace vsf {

/// Cell size in the picture's units.
inline constexpr int svg_cell_width = 9;
inline constexpr int svg_cell_height = 16;

/// The picture of `screen`, titled with the file's path.
std::string render_svg(const std::string& path, const ScreenPicture& screen);

}  // namespace vsf
