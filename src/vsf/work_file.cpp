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

std::string plural(std::int64_t count, const char* one) {
    return std::to_string(count) + " " + one + (count == 1 ? "" : "s");
}

}  // namespace

WorkFile::WorkFile(const File& file, Findings& findings)
    : file_(file), findings_(findings), cursor_(file) {
    empty_ = !next_source_line();
}

std::int64_t WorkFile::position(const textio::LineReader& reader) const {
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
    } catch (const Error&) {
        findings_.error(line_.number + 1, "line longer than 32,766 characters");
        failed_ = done_ = true;
        return false;
    }
    if (line_.number > max_lines) {
        findings_.error(line_.number, "more than 32,767 lines",
                        "split the screens over several screen files");
        failed_ = done_ = true;
        return false;
    }
    if (line_.number == 1) terminator_ = terminator_of_first_line(file_, line_);
    note_line(line_);
    std::string_view text = line_.text;
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    std::string_view end = terminator_bytes(terminator_);
    // The converter joins text and terminator as one string, which has a bounded length.
    if (text.size() + end.size() > textio::Text::max_length) {
        findings_.error(line_.number, "line too long to take its line end",
                        "with CR LF line ends a line holds at most 32,765 characters");
        failed_ = done_ = true;
        return false;
    }
    pending_.assign(text);
    pending_ += end;
    pending_at_ = 0;
    return true;
}

void WorkFile::note_line(const Line& line) {
    std::size_t raw = static_cast<std::size_t>(line.end - line.start);
    std::size_t nuls = raw - terminator_length(line.ending) - line.text.size();
    if (nuls > 0) {
        findings_.warning(line.number,
                          plural(static_cast<std::int64_t>(nuls), "NUL byte") + " dropped");
    }
    if (!line.text.empty() && line.text.back() == ' ') {
        findings_.warning(line.number, "trailing blanks removed");
    }
    bool has_lf = line.text.find('\n') != std::string::npos;
    if (line.number == 1) {
        one_line_with_lf_ = has_lf;
        return;
    }
    one_line_with_lf_ = false;
    if (has_lf) {
        findings_.warning(line.number, "an LF that does not end the line is part of its text");
    }
    textio::LineEnd expected =
        terminator_ == Terminator::cr_lf ? textio::LineEnd::cr_lf : textio::LineEnd::cr;
    if (line.ending != textio::LineEnd::none && line.ending != expected) {
        findings_.warning(line.number, std::string("line ends in ") + line_end_words(line.ending) +
                                           ", the first line in " + line_end_words(expected) +
                                           ": every line gets " + line_end_words(expected));
    }
}

void WorkFile::finish() {
    done_ = true;
    if (one_line_with_lf_) {
        findings_.error(1, "the whole file reads as one line: its lines end in LF alone",
                        "give it CR LF line ends: unix2dos FILE, or sed 's/$/\\r/' FILE");
    }
    if (cursor_.stopped_early()) {
        std::int64_t at = cursor_.position();
        // On the last line: the one it cuts short, or the one it follows.
        findings_.warning(std::max<std::int64_t>(line_.number, 1),
                          "Ctrl-Z at byte " + std::to_string(at + 1) + " ends the file; " +
                              plural(file_.size() - at - 1, "byte") + " after it are not read");
    }
}

std::size_t WorkFile::read_block(unsigned char* into, std::size_t capacity) {
    while (pending_at_ == pending_.size()) {
        if (!next_source_line()) return 0;
    }
    std::size_t count = std::min(capacity, pending_.size() - pending_at_);
    std::memcpy(into, pending_.data() + pending_at_, count);
    pending_at_ += count;
    served_ += static_cast<std::int64_t>(count);
    return count;
}

void WorkFile::drain() {
    while (next_source_line()) {
    }
}

}  // namespace vsf
