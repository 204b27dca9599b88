// What lint reports: a line and column, the kind of finding, how grave, what is wrong and what
// to do about it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lint_codes.h"

namespace vsf {

struct Finding {
    std::int64_t line = 0;
    Severity severity = Severity::error;
    std::string message;
    std::string hint;  ///< empty when none helps
    Code code = Code::empty_file;
    std::int64_t column = 1;  ///< of the first offending byte; 1 for the whole line
};

// Written out rather than defaulted: the public headers are C++17.
inline bool operator==(const Finding& a, const Finding& b) {
    return a.line == b.line && a.severity == b.severity && a.message == b.message &&
           a.hint == b.hint && a.code == b.code && a.column == b.column;
}
inline bool operator!=(const Finding& a, const Finding& b) {
    return !(a == b);
}

/// Collects findings as the passes meet them.
class Findings {
  public:
    /// A finding of kind `code`, its message filled with `values`.
    void add(Code code, std::int64_t line, std::int64_t column = 1,
             const std::vector<std::string>& values = {});
    /// In line order; on one line in the order found.
    std::vector<Finding> sorted() &&;
    const std::vector<Finding>& found() const { return list_; }

  private:
    std::vector<Finding> list_;
};

}  // namespace vsf
