// The pieces of the HTML pages: the head with the one style sheet, and a screen drawn on the
// 80 x 25 grid, one element a character cell, so that cells line up whatever the font.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vsf {

/// The console's size: cells past it are drawn in the marked style.
inline constexpr std::size_t screen_columns = 80;
inline constexpr std::size_t screen_rows = 25;

/// The document up to and including <body>; `title` already escaped.
void append_html_head(std::string& page, std::string_view title);
/// </body></html>
void append_html_end(std::string& page);

/// The screen: the frame of 25 rows of 80 cells, cells past column 80 beside it and rows past
/// 25 below it, trailing blanks as faint dots. With `other`, the cells that differ from it (the
/// lines compared without trailing blanks) are marked too.
void append_html_grid(std::string& page, const std::vector<std::string>& rows,
                      const std::vector<std::string>* other = nullptr);

}  // namespace vsf
