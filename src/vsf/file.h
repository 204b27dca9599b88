// A file opened by its Linux path (or bytes held in memory) and read in lines from any byte
// position, never whole.
#pragma once

#include <cstdint>
#include <string>

#include "textio/files/line_reader.h"

namespace vsf {

/// A read-only file; closed when dropped.
class File {
  public:
    /// Opens a regular file; anything else (a FIFO, a device, a directory) is refused before
    /// any read, and that or a failed open throws vsf::ReadError.
    explicit File(const std::string& path);
    /// Bytes already read, such as standard input, under a name to show.
    static File in_memory(std::string name, std::string bytes);
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    const std::string& path() const { return path_; }
    std::int64_t size() const { return size_; }
    /// Up to `capacity` bytes from 0-based `offset`; fewer only at the size the file had when
    /// it was opened. A read the system refuses, or a file that has become shorter, throws
    /// vsf::ReadError.
    std::size_t read_at(std::int64_t offset, unsigned char* into, std::size_t capacity) const;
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
};

/// One line as the line reader cuts it, with where its bytes lie.
struct Line {
    std::string text;
    std::int64_t number = 0;  ///< from 1, counted from where the cursor started
    std::int64_t start = 0;   ///< 0-based position of its first byte
    std::int64_t end = 0;     ///< 0-based position just past its terminator
    textio::LineEnd ending = textio::LineEnd::none;
};

/// Sequential lines from a byte position on, through the project's line reader.
class LineCursor final : public textio::BlockSource {
  public:
    LineCursor(const File& file, std::int64_t from = 0);
    /// The next line; false at the end of the data. A line longer than the reader allows
    /// throws vsf::Error.
    bool next(Line& line);
    /// 0-based position of the next byte the reader would take.
    std::int64_t position() const;
    /// Whether the data ended at a Ctrl-Z before the end of the file.
    bool stopped_early();

    std::size_t read_block(unsigned char* into, std::size_t capacity) override;

  private:
    const File& file_;
    std::int64_t read_to_;
    std::int64_t number_ = 0;
    textio::LineReader reader_;
};

}  // namespace vsf
