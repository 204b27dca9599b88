/*
 * Walks a screen file once with a line cursor, next to the index read from it, and gathers
 * problems in a list sorted by line. The index is judged first, from the parsed control lines
 * alone. The cursor then passes the control lines with the first separator, the blocks, and
 * whatever follows them. These passes share the one cursor, so their order matters: a block's
 * offset is compared with the place where the cursor stands.
 */
#include "vsf/check.h"

#include <algorithm>

#include "vsf/index.h"
#include "vsf/index_damage.h"
#include "vsf/line_cursor.h"
#include "vsf/wording.h"

namespace vsf {

namespace {

// Good for one run: the cursor is not wound back and the problems pile up in the object. File and
// index are held by reference and must outlive it.
class Checker {
  public:
    Checker(const File& file, const Index& index) : file_(file), index_(index), cursor_(file) {}

    std::vector<Problem> run() {
        // Every other problem would follow from this one.
        if (line_ends_are_lf_alone(file_)) {
            return {Problem{1,
                            "the lines end in LF alone, not in CR LF, so the whole file reads as "
                            "one line (give it CR LF line ends: unix2dos FILE)"}};
        }
        check_index();
        bool blocks = blocks_checkable();
        // The control lines and the first separator line.
        for (std::size_t n = 0; n <= index_.screens.size() && take(); ++n) {
        }
        // When the blocks are left out, after_blocks_ stays false: the loop after this still tests
        // every remaining line for its end and trailing blanks, but calls none of them extra.
        if (blocks) check_blocks();
        while (take()) note_extra_line();
        // Asked only after the cursor has run dry, since the position then is where reading
        // stopped. Positions count from 0, the message from 1.
        if (cursor_.stopped_early()) {
            // On the last line: the one it cuts short, or the one it follows.
            add(std::max<std::int64_t>(line_.number, 1),
                "Ctrl-Z at byte " + std::to_string(cursor_.position() + 1) +
                    " ends the data before the end of the file");
        }
        // The passes report in their own order, index problems first, so the list has to be
        // sorted. The sort is stable so that problems of one line stay in the order they were
        // found.
        std::stable_sort(problems_.begin(), problems_.end(),
                         [](const Problem& a, const Problem& b) { return a.line < b.line; });
        return problems_;
    }

  private:
    void add(std::int64_t line, std::string message) {
        problems_.push_back(Problem{line, std::move(message)});
    }

    // The next line, with the tests every line gets.
    bool take() {
        // Every pass must read its lines through here, or they would miss the tests for line end
        // and trailing blanks.
        if (!cursor_.next(line_)) return false;
        check_line_end();
        if (!line_.text.empty() && line_.text.back() == ' ') add(line_.number, "trailing blanks");
        return true;
    }

    void check_line_end() {
        textio::LineEnd expected = line_end_of(index_.line_end);
        if (line_.ending == expected) return;
        // An unterminated line is reported only where it reaches the end of the file. One that
        // stops short of it is left to the Ctrl-Z message in run().
        if (line_.ending == textio::LineEnd::none) {
            if (line_.end == file_.size()) add(line_.number, "last line without a line terminator");
            return;
        }
        add(line_.number, std::string("line ends in ") + line_end_words(line_.ending) +
                              ", the first line in " + line_end_words(expected));
    }

    void check_index() {
        if (index_.screens.empty()) add(1, "no control lines");
        if (index_.excess_line != 0) add(index_.excess_line, "more than 1000 control lines");
        if (index_.unterminated && !index_.screens.empty()) {
            add(index_.screens.back().line_number, "no line after the control lines");
        }
        for (const Screen& screen : index_.screens) {
            // Without a comma the other fields are not judged, so this one message stands for the
            // line. Offset and length are tested apart, and one line can be reported for both.
            if (screen.fields.control_line.find(',') == std::string::npos) {
                add(screen.line_number, "control line without a comma");
                continue;
            }
            if (!screen.fields.has_offset) {
                add(screen.line_number, "control line without the offset field");
            }
            // The length is empty when it did not fit, so this test has to come before the one
            // that reads it.
            if (!screen.lines) {
                add(screen.line_number, "declared length does not fit 16 bits");
            } else if (*screen.lines < 1) {
                add(screen.line_number, "declared length below 1");
            }
        }
    }

    // Guards check_blocks(), which reads every screen's length without testing it and would
    // misplace all later blocks after one bad length. A missing offset field does not matter here,
    // as check_offset() passes over such a screen.
    bool blocks_checkable() const {
        if (index_.screens.empty() || index_.unterminated || index_.excess_line != 0) return false;
        return std::all_of(index_.screens.begin(), index_.screens.end(), [](const Screen& s) {
            return s.fields.control_line.find(',') != std::string::npos && s.lines && *s.lines >= 1;
        });
    }

    // Walks the blocks as conversion measured them and compares each start with its offset.
    void check_blocks() {
        // A block is its declared number of lines, and one separator line stands between two
        // blocks. With lengths 25 and 10 the walk takes 25 lines, a separator and 10 lines, so the
        // second offset is compared with the position after the 26th line.
        const std::vector<Screen>& screens = index_.screens;
        for (std::size_t s = 0; s < screens.size(); ++s) {
            check_offset(screens[s], cursor_.position());
            int found = 0;
            while (found < *screens[s].lines && take()) ++found;
            // The file has run out, so the screens after this one are not reported as well: their
            // trouble would only follow from this.
            if (found < *screens[s].lines) {
                add(screens[s].line_number,
                    screen_label(screens[s]) + " declares " + std::to_string(*screens[s].lines) +
                        " lines; the file ends after " + std::to_string(found));
                return;
            }
            // Takes the separator line. After the last block there is none to take, and a line
            // found there is left for note_extra_line().
            if (s + 1 < screens.size() && !take()) {
                add(screens[s + 1].line_number,
                    screen_label(screens[s + 1]) + " begins after the end of the file");
                return;
            }
        }
        after_blocks_ = true;
    }

    // Both starts count bytes from 0: a stored start of 1200 is shown as offset 1201.
    void check_offset(const Screen& screen, std::int64_t start) {
        if (!screen.fields.has_offset || screen.fields.start == start) return;
        // Shown as the field and the byte count from 1, as the field counts.
        add(screen.line_number, "offset " + std::to_string(screen.fields.start + 1) + " of " +
                                    screen_label(screen) +
                                    " does not point at its first line, which " +
                                    "starts at byte " + std::to_string(start + 1));
    }

    // Only the first extra line is reported, however many follow, and only if the walk got through
    // all blocks.
    void note_extra_line() {
        if (!after_blocks_ || extra_reported_) return;
        extra_reported_ = true;
        add(line_.number, "lines after the last screen");
    }

    const File& file_;
    const Index& index_;
    LineCursor cursor_;
    // Looked at, never kept: the checks need no copy of a line's bytes.
    LineView line_;
    std::vector<Problem> problems_;
    bool after_blocks_ = false;
    bool extra_reported_ = false;
};

}  // namespace

std::vector<Problem> check(const File& file) {
    return check(file, read_index(file));
}

std::vector<Problem> check(const File& file, const Index& index) {
    return Checker(file, index).run();
}

}  // namespace vsf
