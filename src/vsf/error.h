// The one kind of failure the library reports: a file that cannot be read, or a request that
// the file cannot answer, with a message fit to show after the file's name.
#pragma once

#include <stdexcept>
#include <string>

namespace vsf {

class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace vsf
