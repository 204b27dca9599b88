// A second opinion on a screen file before it is converted: every problem the conversion would
// stop at, and every surprise it would bring, found by running its passes over the file with the
// converter's own line and number reading.
#pragma once

#include <vector>

#include "file.h"
#include "finding.h"

namespace vsf {

/// Every finding, in line order. Without an error velpanel converts the file.
std::vector<Finding> lint(const File& file);

/// Whether any finding is an error.
bool has_error(const std::vector<Finding>& findings);

}  // namespace vsf
