// A file opened by its Linux path (or bytes held in memory) and read from any byte position,
// never whole.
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
    /// Opens a regular file; anything else (a FIFO, a device, a directory) is refused before
    /// any read, and that or a failed open throws vsf::ReadError.
    explicit File(const std::string& path);
    /// Bytes already read, such as standard input, under a name to show.
    static File in_memory(std::string name, std::string bytes);
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    const std::string& path() const { return path_; }
    std::int64_t size() const { return size_; }
    /// Up to `capacity` bytes from 0-based `offset`; fewer only at the size the file had when
    /// it was opened. A read the system refuses, or a file that has become shorter, throws
    /// vsf::ReadError.
    std::size_t read_at(std::int64_t offset, unsigned char* into, std::size_t capacity) const;
    /// Every byte of the file, read at once.
    std::string read_all() const;
    /// Throws vsf::ReadError when the file's size or time of change is no longer what it was
    /// at the open: what was read may then be part old and part new.
    void check_unchanged() const;
    /// Device and inode of an opened file, to tell it from another name of the same file;
    /// both 0 in memory.
    std::uint64_t device() const { return device_; }
    std::uint64_t inode() const { return inode_; }

  private:
    struct InMemory {};
    File(std::string name, std::string bytes, InMemory);

    std::string path_;
    int fd_ = -1;
    std::int64_t size_ = 0;
    std::uint64_t device_ = 0;
    std::uint64_t inode_ = 0;
    std::int64_t changed_ns_ = 0;
    std::string bytes_;  ///< the contents of a file in memory
    bool in_memory_ = false;
};

}  // namespace vsf
