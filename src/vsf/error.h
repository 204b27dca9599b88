// The failures the library reports, each with a message fit to show after the file's name: a
// request that the file cannot answer, and, apart from it, a file that cannot be read.
#pragma once

#include <stdexcept>
#include <string>

namespace vsf {

class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// The file could not be opened or read whole: trouble with the system, never a problem of what
/// the file holds. A file that is not a regular one, a read the system refuses, and a file that
/// ended early or changed while it was read all come as this.
class ReadError : public Error {
  public:
    using Error::Error;
};

}  // namespace vsf
