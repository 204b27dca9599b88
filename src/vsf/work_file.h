// The converter's first pass as a byte source: the screen file's lines with trailing blanks
// removed, each followed by the one terminator, exactly the work file the later passes read.
// Reading the source it notes what the first pass meets: the findings that belong to the
// screen file's own lines, numbered as they stand there.
#pragma once

#include <cstdint>

#include "textio/files/line_reader.h"
#include "textio/text/screen_format.h"
#include "vsf/file.h"
#include "vsf/finding.h"
#include "vsf/index.h"
#include "vsf/line_cursor.h"

namespace vsf {

/// The most lines a screen file may have.
inline constexpr std::int64_t max_lines = textio::screen_format::max_lines;

class WorkFile final : public textio::BlockSource {
  public:
    WorkFile(const File& file, Findings& findings);

    /// Whether the file has no line at all.
    bool empty() const { return empty_; }
    /// Whether the first pass would fail: the later passes never run then.
    bool failed() const { return failed_; }
    Terminator terminator() const { return terminator_; }
    /// 1-based position in the work file of the next byte the reader would take.
    std::int64_t position(const textio::LineReader& reader) const;
    /// Reads the rest of the source, for the findings of the lines no later pass reads.
    void drain();

    std::size_t read_block(unsigned char* into, std::size_t capacity) override;

  private:
    bool next_source_line();
    void note_line(const Line& line);
    void finish();
    /// Reading ends, at the end of the source or at a line no pass can read.
    void stop(bool failed);
    std::int64_t first_nul_column(const Line& line) const;

    const File& file_;
    Findings& findings_;
    LineCursor cursor_;
    Line line_;
    Terminator terminator_ = Terminator::cr_lf;
    std::string pending_;  ///< bytes of the work file not yet handed over
    std::size_t pending_at_ = 0;
    std::int64_t served_ = 0;
    bool empty_ = false;
    bool failed_ = false;
    bool done_ = false;
    bool one_line_with_lf_ = false;
    std::int64_t last_start_ = 0;  ///< of the last line read, for the column of a Ctrl-Z
    std::int64_t last_length_ = 0;
    std::int64_t other_ends_ = 0;  ///< lines whose end is not the first line's
    std::int64_t first_other_end_ = 0;
    textio::LineEnd other_end_ = textio::LineEnd::none;
};

}  // namespace vsf
