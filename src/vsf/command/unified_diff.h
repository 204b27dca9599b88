// A change as a unified diff, for `vsf lint --fix --diff`: what patch(1) applies.
#pragma once

#include <string>
#include <string_view>

namespace vsf_command {

/// The diff that turns `before` into `after`, both named `name`; empty when they are the same.
/// Lines are what patch counts as lines: each ends at an LF.
std::string unified_diff(const std::string& name, std::string_view before, std::string_view after);

}  // namespace vsf_command
