/*
 * Turns the source file into the bytes of the work file, one line at a time, and records findings
 * on the way. Both read_block and drain go through next_source_line, which fetches a line, notes
 * its peculiarities, trims it and queues it with the terminator. Once stop has set done_, no
 * further line is fetched, so the closing findings are added a single time. The File and the
 * Findings are held by reference and must outlive the object.
 */
#include "vsf/work_file.h"

#include <algorithm>
#include <cstring>

#include "textio/text/text.h"
#include "vsf/error.h"
#include "vsf/wording.h"

namespace vsf {

namespace {

std::size_t terminator_length(textio::LineEnd ending) {
    return ending == textio::LineEnd::cr_lf ? 2 : ending == textio::LineEnd::cr ? 1 : 0;
}

}  // namespace

WorkFile::WorkFile(const File& file, Findings& findings)
    : file_(file), findings_(findings), cursor_(file) {
    // Fetching the first line here settles the terminator before a reader asks for any bytes.
    empty_ = !next_source_line();
}

std::int64_t WorkFile::position(const textio::LineReader& reader) const {
    // Bytes handed over but still in the reader's buffer are not taken yet: 100 served with 30
    // buffered put the next byte at 71.
    return served_ - static_cast<std::int64_t>(reader.buffered()) + 1;
}

// The next line into line_ and onto the pending bytes; false at the end or after a failure.
bool WorkFile::next_source_line() {
    if (done_) return false;
    try {
        if (!cursor_.next(line_)) {
            finish();
            return false;
        }
    } catch (const ReadError&) {
        // This handler must stand before the one for Error, or a failed read could be recorded as
        // a line that is too long.
        throw;  // trouble, not a finding
    } catch (const Error&) {
        // The line that failed was not delivered, so its number is one past the last one in line_.
        findings_.add(Code::line_too_long, line_.number + 1);
        stop(true);
        return false;
    }
    if (line_.number > max_lines) {
        findings_.add(Code::too_many_lines, line_.number);
        stop(true);
        return false;
    }
    // Must precede note_line, which compares each later line's end with this terminator.
    if (line_.number == 1) terminator_ = terminator_of_first_line(file_, line_);
    last_start_ = line_.start;
    last_length_ = static_cast<std::int64_t>(line_.text.size());
    note_line(line_);
    std::string_view text = line_.text;
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    std::string_view end = terminator_bytes(terminator_);
    // The converter joins text and terminator as one string, which has a bounded length.
    if (text.size() + end.size() > textio::Text::max_length) {
        findings_.add(Code::no_room_for_line_end, line_.number);
        stop(true);
        return false;
    }
    // Overwrites the queue, so read_block comes here only when the queue is used up.
    pending_.assign(text);
    pending_ += end;
    pending_at_ = 0;
    return true;
}

void WorkFile::note_line(const Line& line) {
    std::size_t raw = static_cast<std::size_t>(line.end - line.start);
    // Bytes that are neither text nor line end are the NULs: 12 raw bytes less 2 for CR LF and 8
    // of text leave 2.
    std::size_t nuls = raw - terminator_length(line.ending) - line.text.size();
    if (nuls > 0) {
        findings_.add(Code::nul_bytes, line.number, first_nul_column(line),
                      {counted(static_cast<std::int64_t>(nuls), "NUL byte")});
    }
    if (!line.text.empty() && line.text.back() == ' ') {
        std::size_t kept = line.text.find_last_not_of(' ');
        // The column of the first trailing blank: in "AB  " the last text is at index 1, which
        // gives column 3. A line of blanks alone gives column 1.
        findings_.add(Code::trailing_blanks, line.number,
                      kept == std::string::npos ? 1 : static_cast<std::int64_t>(kept) + 2);
    }
    std::size_t lf = line.text.find('\n');
    bool has_lf = lf != std::string::npos;
    if (line.number == 1) {
        // An LF in the first line is only remembered; finish reports it if no second line has
        // cleared the flag.
        one_line_with_lf_ = has_lf;
        return;
    }
    one_line_with_lf_ = false;
    if (has_lf) {
        findings_.add(Code::lone_lf, line.number, static_cast<std::int64_t>(lf) + 1);
    }
    textio::LineEnd expected = line_end_of(terminator_);
    // One finding for the change of line end, on the first line that has it: the lines after
    // it have the same cause.
    if (line.ending != textio::LineEnd::none && line.ending != expected) {
        if (other_ends_ == 0) {
            first_other_end_ = line.number;
            other_end_ = line.ending;
        }
        ++other_ends_;
    }
}

void WorkFile::stop(bool failed) {
    done_ = true;
    failed_ = failed;
    // Added here rather than in note_line because only now is the count of differing lines
    // complete.
    if (other_ends_ > 0) {
        const char* expected = line_end_words(line_end_of(terminator_));
        findings_.add(Code::other_line_end, first_other_end_, 1,
                      {counted(other_ends_, "line"), line_end_words(other_end_), expected});
    }
}

std::int64_t WorkFile::first_nul_column(const Line& line) const {
    std::string raw(static_cast<std::size_t>(line.end - line.start), '\0');
    std::size_t got =
        file_.read_at(line.start, reinterpret_cast<unsigned char*>(raw.data()), raw.size());
    std::size_t at = raw.find('\0');
    // The buffer is filled with NULs beforehand, so after a short read a hit at or past got is not
    // from the file, and column 1 stands in.
    return at < got ? static_cast<std::int64_t>(at) + 1 : 1;
}

void WorkFile::finish() {
    stop(false);
    if (one_line_with_lf_) findings_.add(Code::one_line, 1);
    if (cursor_.stopped_early()) {
        std::int64_t at = cursor_.position();
        // On the last line: the one it cuts short, or the one it follows.
        // In the line it cuts short, or just after the last line's text.
        std::int64_t column =
            line_.ending == textio::LineEnd::none ? at - last_start_ + 1 : last_length_ + 1;
        // The lower bounds of 1 serve a file whose very first byte is the Ctrl-Z, where no line
        // was read. With 100 bytes and the Ctrl-Z at index 89, the finding names position 90 and
        // 10 bytes after it.
        findings_.add(Code::ctrl_z, std::max<std::int64_t>(line_.number, 1),
                      std::max<std::int64_t>(column, 1),
                      {std::to_string(at + 1), counted(file_.size() - at - 1, "byte")});
    }
}

std::size_t WorkFile::read_block(unsigned char* into, std::size_t capacity) {
    // Returns bytes of one line at most; a line longer than the capacity is handed over across
    // several calls.
    while (pending_at_ == pending_.size()) {
        if (!next_source_line()) return 0;
    }
    std::size_t count = std::min(capacity, pending_.size() - pending_at_);
    std::memcpy(into, pending_.data() + pending_at_, count);
    pending_at_ += count;
    served_ += static_cast<std::int64_t>(count);
    return count;
}

// Drops the queued bytes of each line it passes, so call it only when nothing more is to be read
// through read_block.
void WorkFile::drain() {
    while (next_source_line()) {
    }
}

}  // namespace vsf
