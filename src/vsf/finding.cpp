/*
 * Fills in each message when the finding is added, then gives up the whole list in line order.
 */
#include "vsf/finding.h"

#include <algorithm>

namespace vsf {

void Findings::add(Code code, std::int64_t line, std::int64_t column,
                   const std::vector<std::string>& values) {
    const CodeInfo& kind = info(code);
    list_.push_back(Finding{line, kind.severity, fill(kind.text, values), kind.hint, code, column});
}

std::vector<Finding> Findings::sorted() && {
    // Only lines are compared, so column 9 found before column 2 of the same line stays first.
    std::stable_sort(list_.begin(), list_.end(),
                     [](const Finding& a, const Finding& b) { return a.line < b.line; });
    return std::move(list_);
}

}  // namespace vsf
