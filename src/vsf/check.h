// Checking a VSF file against the layout conversion writes: every problem, with its line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "file.h"
#include "index.h"

namespace vsf {

struct Problem {
    std::int64_t line = 0;
    std::string message;
};

// Written out rather than defaulted: the public headers are C++17.
inline bool operator==(const Problem& a, const Problem& b) {
    return a.line == b.line && a.message == b.message;
}
inline bool operator!=(const Problem& a, const Problem& b) {
    return !(a == b);
}

/// Every problem found, in line order; none for a file velpanel wrote. Reads the file once
/// after its index, a line at a time.
std::vector<Problem> check(const File& file);
/// The same, for a file whose index the caller has read already.
std::vector<Problem> check(const File& file, const Index& index);

}  // namespace vsf
