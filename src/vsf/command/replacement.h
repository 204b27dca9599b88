// An output file that replaces another only when it is whole: written under a new name in the
// same directory, then renamed over the old one, which until then stays as it was.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "checked_output.h"

namespace vsf_command {

class Replacement {
  public:
    /// Makes the new file beside `path` (beside the file a symbolic link leads to, so that the
    /// link stays). A device or FIFO is written to directly: there is nothing to replace.
    explicit Replacement(const std::string& path);
    /// Removes the new file unless it was committed.
    ~Replacement();
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    /// The errno that kept the new file from being made, or 0.
    int open_error() const { return open_error_; }
    std::ostream& stream() { return stream_; }
    /// Writes out, closes and renames into place; the first errno on the way, or 0. On an
    /// error the new file is gone and the old one untouched.
    int commit();

  private:
    std::string target_;
    std::string temporary_;  ///< empty when writing straight to the target
    int open_error_ = 0;
    bool committed_ = false;
    std::unique_ptr<Output> output_;
    std::ostream stream_{nullptr};
};

}  // namespace vsf_command
