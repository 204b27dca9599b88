// The number of the run-time error that an action raises, for tests that expect one.
#pragma once

#include "textio/core/errors.h"

namespace test_support {

/// The number of the run-time error that `action` raises, or 0 when it raises none.
template <typename Action>
int error_of(Action&& action) {
    try {
        action();
    } catch (const textio::RuntimeError& error) {
        return error.number();
    }
    return 0;
}

}  // namespace test_support
