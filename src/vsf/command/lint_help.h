// The footer of `vsf help lint`: the output formats and every finding, from the code table.
#pragma once

#include <string>

namespace vsf_command {

std::string lint_help();

}  // namespace vsf_command
