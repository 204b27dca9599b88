// A file opened by its Linux path and read in lines from any byte position, never whole.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "textio/files/line_reader.h"

namespace vsf {

/// A read-only file; closed when dropped.
class File {
  public:
    /// Opens a regular file; anything else, or a failed open, throws vsf::Error.
    explicit File(const std::string& path);
    ~File();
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

/// One line as the line reader cuts it, with where its bytes lie.
struct Line {
    std::string text;
    std::int64_t number = 0;  ///< from 1, counted from where the cursor started
    std::int64_t start = 0;   ///< 0-based position of its first byte
    std::int64_t end = 0;     ///< 0-based position just past its terminator
    textio::LineEnd ending = textio::LineEnd::none;
};

/// A Line whose text stays where the reader holds it: valid up to the cursor's next read.
struct LineView {
    std::string_view text;
    std::int64_t number = 0;
    std::int64_t start = 0;
    std::int64_t end = 0;
    textio::LineEnd ending = textio::LineEnd::none;
};

/// Sequential lines from a byte position on, through the project's line reader.
class LineCursor final : public textio::BlockSource {
  public:
    LineCursor(const File& file, std::int64_t from = 0);
    /// The next line; false at the end of the data. A line longer than the reader allows
    /// throws vsf::Error.
    bool next(Line& line);
    /// next for a caller that only looks at the line: no copy of its bytes is made.
    bool next(LineView& line);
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
