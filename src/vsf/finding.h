// What lint reports: a line, how grave, what is wrong and what to do about it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vsf {

enum class Severity { error, warning };

/// "error" or "warning".
const char* severity_name(Severity severity);

struct Finding {
    std::int64_t line = 0;
    Severity severity = Severity::error;
    std::string message;
    std::string hint;  ///< empty when none helps
};

// Written out rather than defaulted: the public headers are C++17.
inline bool operator==(const Finding& a, const Finding& b) {
    return a.line == b.line && a.severity == b.severity && a.message == b.message &&
           a.hint == b.hint;
}
inline bool operator!=(const Finding& a, const Finding& b) {
    return !(a == b);
}

/// Collects findings as the passes meet them.
class Findings {
  public:
    void error(std::int64_t line, std::string message, std::string hint = "") {
        list_.push_back(Finding{line, Severity::error, std::move(message), std::move(hint)});
    }
    void warning(std::int64_t line, std::string message, std::string hint = "") {
        list_.push_back(Finding{line, Severity::warning, std::move(message), std::move(hint)});
    }
    /// In line order; on one line in the order found.
    std::vector<Finding> sorted() &&;

  private:
    std::vector<Finding> list_;
};

}  // namespace vsf
