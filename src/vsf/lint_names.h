// lint's look at the name: how velpanel reaches a screen file given the same argument, and what
// it would refuse before reading a line (the target, the work file, the name itself).
#pragma once

#include <string>
#include <vector>

#include "vsf/finding.h"

namespace vsf {

/// The findings about the file that `argument` names when velpanel is given it as its command
/// line, all on line 0 (the file as a whole): a warning where velpanel reaches it by a DOS name
/// that is not the argument's, errors where velpanel would not convert it.
std::vector<Finding> lint_names(const std::string& argument);

}  // namespace vsf
