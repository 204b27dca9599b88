// The edits that turn one list of lines into another (the shortest, up to a bound), and their
// unified form with three lines of context, as diff -u prints them.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace vsf {

struct Edit {
    enum Kind { keep, remove, insert };
    Kind kind = keep;
    std::size_t old_line = 0;  ///< 0-based; for keep and remove
    std::size_t new_line = 0;  ///< 0-based; for keep and insert
};

/// Past this many differences the lines between the common head and tail are replaced whole:
/// the search for the shortest script grows with the square of its length.
inline constexpr std::size_t most_searched_edits = 2000;

std::vector<Edit> diff_lines(const std::vector<std::string>& old_lines,
                             const std::vector<std::string>& new_lines);

/// The hunks, "@@ -a,b +c,d @@" and its lines, each without a line end; lines are shown
/// through `show`.
std::vector<std::string> unified_hunks(const std::vector<std::string>& old_lines,
                                       const std::vector<std::string>& new_lines,
                                       const std::vector<Edit>& edits,
                                       const std::function<std::string(const std::string&)>& show);

}  // namespace vsf
