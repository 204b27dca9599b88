/*
 * Checks a screen file by walking it as the conversion would and collecting findings on the way. A
 * look at the kind of text comes first; then the Linter reads lines through one reader over the
 * work file: control lines, the screen blocks they declare, and the rest. That order is fixed,
 * because the scan leaves the first separator line and the list of lengths for the measuring. At
 * the end the findings are sorted and those that only repeat another cause are taken out.
 */
#include "vsf/lint.h"

#include <algorithm>
#include <optional>

#include "textio/core/errors.h"
#include "textio/text/text.h"
#include "vsf/index.h"
#include "vsf/text_kind.h"
#include "vsf/wording.h"
#include "vsf/work_file.h"

namespace vsf {

namespace {

using textio::screen_format::largest_offset;
constexpr std::size_t longest_carried_line = textio::screen_format::long_line_column;

struct ControlLine {
    std::int64_t line = 0;
    std::string name;
    std::optional<std::int16_t> length;  ///< empty where the scan cannot go on
    std::size_t dropped_blanks = 0;
    std::size_t rewritten_size = 0;
};

// The value of a run of digits, or -1 past what a length can be.
std::int64_t digit_value(std::string_view digits) {
    // The bound is tested after each digit, so value never passes 327,679 and a run of any length
    // cannot overflow. An empty run gives 0.
    std::int64_t value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        if (value > 32767) return -1;
    }
    return value;
}

// The converter's passes 2 to 5 over the work file.
class Linter {
  public:
    Linter(const File& file, Findings& findings)
        : findings_(findings), work_(file, findings), reader_(work_, 64 * 1024) {}

    void run() {
        if (work_.empty()) {
            findings_.add(Code::empty_file, 1);
            return;
        }
        if (control_scan() && !stopped()) measure_blocks();
        drain();
    }

  private:
    bool stopped() const { return work_.failed(); }

    // The next work-file line; false at its end or when a line cannot be read.
    // Past the last block no pass reads, so a line too long to read is no error there.
    bool take(bool read_by_a_pass = true) {
        try {
            if (!reader_.read_line(line_)) return false;
        } catch (const textio::RuntimeError&) {
            ++number_;
            if (!work_.failed() && read_by_a_pass) {
                findings_.add(Code::line_too_long, number_);
            }
            // Tells the callers that the lines ended for a reason already dealt with, so that they
            // add no second finding about the end.
            broken_ = true;
            return false;
        }
        ++number_;
        // The converter's line counter is 16-bit; the work file may have more lines than the
        // screen file, where a line that begins with LF follows one that ended in CR.
        if (number_ > max_lines && read_by_a_pass) {
            if (!work_.failed()) findings_.add(Code::too_many_lines, number_);
            broken_ = true;
            return false;
        }
        return true;
    }

    // True only when a line without "!" follows at least one control line and each control line
    // was sound; line_ then still holds that separator line, which measure_blocks takes up first.
    // An empty line counts as a separator too.
    bool control_scan() {
        while (take()) {
            if (line_.empty() || line_[0] != '!') {
                if (controls_.empty()) {
                    findings_.add(Code::no_control_line, 1);
                    return false;
                }
                return sound_;
            }
            if (controls_.size() == max_screens) {
                findings_.add(Code::too_many_control_lines, number_);
                return false;
            }
            scan_control_line();
        }
        // The lines ran out before a separator. That is a finding of its own only if no failed
        // read came first.
        if (!stopped() && !broken_ && !controls_.empty()) {
            findings_.add(Code::no_separator, number_);
        }
        return false;
    }

    void scan_control_line() {
        ControlLine control;
        control.line = number_;
        std::size_t comma = line_.find(',');
        // For "!MAIN,20" the comma is at index 5: the name is the four characters after "!", the
        // length text is "20" and its 1-based column is 5 + 2 = 7.
        control.name = line_.substr(1, comma == std::string::npos ? std::string::npos : comma - 1);
        if (comma == std::string::npos) {
            findings_.add(Code::no_comma, number_);
            // The scan goes on, so that later control lines get their findings, but
            // measure_blocks, which reads every length without a test, is kept from running.
            sound_ = false;
            controls_.push_back(control);
            return;
        }
        std::string_view length_text = std::string_view(line_).substr(comma + 1);
        control.length = declared_length(line_);
        std::int64_t column = static_cast<std::int64_t>(comma) + 2;
        check_length(control, length_text, column);
        std::size_t blanks = length_text.find_first_not_of(' ');
        control.dropped_blanks = blanks == std::string_view::npos ? length_text.size() : blanks;
        if (control.dropped_blanks > 0) {
            findings_.add(Code::length_blanks, number_, column);
        }
        control.rewritten_size =
            line_.size() - control.dropped_blanks + textio::screen_format::rewrite_growth;
        controls_.push_back(control);
    }

    void check_length(const ControlLine& control, std::string_view length_text,
                      std::int64_t column) {
        std::string text(length_text);
        if (!control.length) {
            findings_.add(Code::length_too_large, number_, column, {text});
            sound_ = false;
            return;
        }
        if (*control.length < 1) {
            findings_.add(Code::length_below_one, number_, column,
                          {std::to_string(*control.length), text});
            sound_ = false;
            return;
        }
        // The min turns npos into the size, so a text of blanks alone gives an empty view where
        // substr would throw.
        std::string_view trimmed =
            length_text.substr(std::min(length_text.size(), length_text.find_first_not_of(' ')));
        std::string_view digits = trimmed.substr(0, trimmed.find_first_not_of("0123456789"));
        // Only the leading digits are compared: "3.6", which declares 4, gives 3 and is reported,
        // while "&H10" has no leading digit and is reported whatever its value.
        bool same = !digits.empty() && digit_value(digits) == *control.length;
        if (!same) {
            findings_.add(Code::length_not_digits, number_, column,
                          {text, counted(*control.length, "line")});
        }
    }

    std::int64_t growth() const {
        std::int64_t growth = 0;
        for (const ControlLine& c : controls_) {
            // Each rewritten control line gains 7 bytes less the blanks it drops: two lines, one
            // of them with two blanks, shift the screens by 7 + 5 = 12. More than seven blanks
            // make the share negative.
            growth += 7 - static_cast<std::int64_t>(c.dropped_blanks);
        }
        return growth;
    }

    // Pass 3 with the offsets of pass 4 and the long lines of pass 5.
    void measure_blocks() {
        carry(line_);  // the first separator line
        std::int64_t growth_now = growth();
        for (std::size_t s = 0; s < controls_.size(); ++s) {
            // The reader stands just past the separator, where the screen begins; all control
            // lines lie before it, so the whole growth applies to every screen.
            check_offset(s, work_.position(reader_) + growth_now);
            std::int16_t wanted = *controls_[s].length;
            for (int found = 0; found < wanted; ++found) {
                if (!take()) {
                    ends_inside(s, found);
                    return;
                }
                carry(line_);
            }
            // At the end of the data the lacking separator is no finding here: the next screen, of
            // at least one line, then ends with 0 lines found.
            if (s + 1 < controls_.size() && take()) carry(line_);
        }
        after_last_block_ = true;
    }

    void check_offset(std::size_t s, std::int64_t offset) {
        const ControlLine& control = controls_[s];
        if (offset > largest_offset) {
            findings_.add(Code::offset_too_large, control.line, 1,
                          {screen_label(static_cast<std::int64_t>(s + 1), control.name),
                           std::to_string(offset)});
        }
        std::size_t end = terminator_bytes(work_.terminator()).size();
        if (control.rewritten_size + end > textio::Text::max_length) {
            findings_.add(Code::no_room_for_offset, control.line);
        }
    }

    void ends_inside(std::size_t s, int found) {
        if (stopped() || broken_) return;
        findings_.add(Code::ends_inside_screen, number_, 1,
                      {screen_label(static_cast<std::int64_t>(s + 1), controls_[s].name),
                       std::to_string(*controls_[s].length), std::to_string(found)});
    }

    void carry(const std::string& line) {
        if (line.size() > longest_carried_line) {
            findings_.add(Code::long_line, number_, longest_carried_line + 1,
                          {std::to_string(line.size())});
        }
        if (line.size() + terminator_bytes(work_.terminator()).size() > textio::Text::max_length) {
            findings_.add(Code::no_room_for_line_end, number_);
        }
    }

    // The lines no pass after the first reads; their count for the lines after the last block.
    void drain() {
        // 0 means none seen yet, as lines count from 1.
        std::int64_t first_extra = 0;
        std::int64_t extra = 0;
        while (after_last_block_ && take(false)) {
            if (first_extra == 0) first_extra = number_;
            ++extra;
        }
        if (extra > 0) {
            findings_.add(Code::lines_after_last_screen, first_extra, 1, {counted(extra, "line")});
        }
        work_.drain();
    }

    Findings& findings_;
    // Must stay before reader_: members are built in this order, and the reader is given the work
    // file.
    WorkFile work_;
    textio::LineReader reader_;
    std::string line_;
    std::int64_t number_ = 0;
    std::vector<ControlLine> controls_;
    bool sound_ = true;
    bool broken_ = false;
    bool after_last_block_ = false;
};

}  // namespace

std::vector<Finding> lint(const File& file) {
    Findings findings;
    TextKind kind = text_kind(file);
    if (kind.byte_order_mark) findings.add(Code::byte_order_mark, 1);
    if (kind.utf8) findings.add(Code::utf8_text, kind.first_line, kind.first_column);
    Linter(file, findings).run();
    std::vector<Finding> found = std::move(findings).sorted();
    // One cause, one finding: a mark before a control line is why the line does not begin
    // with "!", and characters of several bytes are why a line of 80 seems longer.
    unsigned char fourth = 0;
    // The mark takes bytes 0 to 2, so byte 3 is the first of the text. The byte_order_mark finding
    // itself stays in the list, so has_error still holds for such a file.
    bool mark_before_control =
        kind.byte_order_mark && file.read_at(3, &fourth, 1) == 1 && fourth == '!';
    std::erase_if(found, [&](const Finding& f) {
        if (f.code == Code::no_control_line) return mark_before_control;
        // The search relies on long_only_in_bytes being in ascending order.
        return f.code == Code::long_line &&
               std::binary_search(kind.long_only_in_bytes.begin(), kind.long_only_in_bytes.end(),
                                  f.line);
    });
    return found;
}

bool has_error(const std::vector<Finding>& findings) {
    return std::any_of(findings.begin(), findings.end(),
                       [](const Finding& f) { return f.severity == Severity::error; });
}

}  // namespace vsf
