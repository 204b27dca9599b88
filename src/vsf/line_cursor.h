// The library's own way through a file: lines cut by the runtime library's line reader, from any
// byte position on. Private to the library: its types are the runtime library's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "textio/files/line_reader.h"
#include "vsf/file.h"
#include "vsf/index.h"

namespace vsf {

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

/// Sequential lines from a byte position on: the file as the line reader's block source.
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

/// The terminator the converter tells from this first line.
Terminator terminator_of_first_line(const File& file, const Line& first);

/// The reader's line end that the terminator is.
inline textio::LineEnd line_end_of(Terminator terminator) {
    return terminator == Terminator::cr_lf ? textio::LineEnd::cr_lf : textio::LineEnd::cr;
}

}  // namespace vsf
