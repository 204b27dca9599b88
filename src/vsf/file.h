// A file opened by its Linux path and read from any byte position, never whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vsf {

/// A read-only file; closed when dropped. Movable, so it can be kept in a container; a file
/// moved from holds nothing and must not be read. Whatever reads a File (a screen read, a check)
/// borrows it for that call only.
class File {
  public:
    /// Opens a regular file; anything else, or a failed open, throws vsf::Error.
    explicit File(const std::string& path);
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    const std::string& path() const { return path_; }
    std::int64_t size() const { return size_; }
    /// Up to `capacity` bytes from 0-based `offset`; fewer only at the end of the file.
    std::size_t read_at(std::int64_t offset, unsigned char* into, std::size_t capacity) const;

  private:
    std::string path_;
    int fd_ = -1;
    std::int64_t size_ = 0;
};

}  // namespace vsf
