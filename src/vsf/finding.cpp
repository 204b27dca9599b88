#include "vsf/finding.h"

#include <algorithm>

namespace vsf {

const char* severity_name(Severity severity) {
    return severity == Severity::error ? "error" : "warning";
}

std::vector<Finding> Findings::sorted() && {
    std::stable_sort(list_.begin(), list_.end(),
                     [](const Finding& a, const Finding& b) { return a.line < b.line; });
    return std::move(list_);
}

}  // namespace vsf
