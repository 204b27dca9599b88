#include "vsf/lint.h"

#include <algorithm>
#include <optional>

#include "textio/core/errors.h"
#include "textio/text/text.h"
#include "vsf/index.h"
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
    std::int64_t value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        if (value > 32767) return -1;
    }
    return value;
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::string label(std::size_t number, const ControlLine& control) {
    return screen_label(static_cast<std::int64_t>(number), control.name);
}

// The converter's passes 2 to 5 over the work file.
class Linter {
  public:
    Linter(const File& file, Findings& findings)
        : findings_(findings), work_(file, findings), reader_(work_, 64 * 1024) {}

    void run() {
        if (work_.empty()) {
            findings_.error(1, "no control lines: the file is empty");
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
                findings_.error(number_, "line longer than 32,766 characters");
            }
            broken_ = true;
            return false;
        }
        ++number_;
        // The converter's line counter is 16-bit; the work file may have more lines than the
        // screen file, where a line that begins with LF follows one that ended in CR.
        if (number_ > max_lines && read_by_a_pass) {
            if (!work_.failed()) findings_.error(number_, "more than 32,767 lines");
            broken_ = true;
            return false;
        }
        return true;
    }

    bool control_scan() {
        while (take()) {
            if (line_.empty() || line_[0] != '!') {
                if (controls_.empty()) {
                    findings_.error(1, "no control lines: the first line does not begin with \"!\"",
                                    "a screen file begins with lines such as !MAIN,20");
                    return false;
                }
                return sound_;
            }
            if (controls_.size() == max_screens) {
                findings_.error(number_, "more than 1000 control lines");
                return false;
            }
            scan_control_line();
        }
        if (!stopped() && !broken_ && !controls_.empty()) {
            findings_.error(number_, "every line begins with \"!\": no line ends the control lines",
                            "put a separator line after the control lines");
        }
        return false;
    }

    void scan_control_line() {
        ControlLine control;
        control.line = number_;
        std::size_t comma = line_.find(',');
        control.name = line_.substr(1, comma == std::string::npos ? std::string::npos : comma - 1);
        if (comma == std::string::npos) {
            findings_.error(number_, "control line without a comma",
                            "write the number of lines after a comma: !NAME,20");
            sound_ = false;
            controls_.push_back(control);
            return;
        }
        std::string_view length_text = std::string_view(line_).substr(comma + 1);
        control.length = declared_length(line_);
        check_length(control, length_text);
        std::size_t blanks = length_text.find_first_not_of(' ');
        control.dropped_blanks = blanks == std::string_view::npos ? length_text.size() : blanks;
        if (control.dropped_blanks > 0) {
            findings_.warning(number_, "the length text begins with blanks, which are dropped");
        }
        control.rewritten_size =
            line_.size() - control.dropped_blanks + textio::screen_format::rewrite_growth;
        controls_.push_back(control);
    }

    void check_length(const ControlLine& control, std::string_view length_text) {
        if (!control.length) {
            findings_.error(number_, "length " + quoted(length_text) + " does not fit 16 bits",
                            "a screen has at most 32,767 lines");
            sound_ = false;
            return;
        }
        if (*control.length < 1) {
            findings_.error(number_, "declared length " + std::to_string(*control.length) +
                                         " is below 1 (length text " + quoted(length_text) + ")");
            sound_ = false;
            return;
        }
        std::string_view trimmed =
            length_text.substr(std::min(length_text.size(), length_text.find_first_not_of(' ')));
        std::string_view digits = trimmed.substr(0, trimmed.find_first_not_of("0123456789"));
        bool same = !digits.empty() && digit_value(digits) == *control.length;
        if (!same) {
            findings_.warning(number_,
                              "length " + quoted(length_text) + " declares " +
                                  std::to_string(*control.length) +
                                  (*control.length == 1 ? " line" : " lines"),
                              "write the number of lines as plain digits");
        }
    }

    std::int64_t growth() const {
        std::int64_t growth = 0;
        for (const ControlLine& c : controls_) {
            growth += 7 - static_cast<std::int64_t>(c.dropped_blanks);
        }
        return growth;
    }

    // Pass 3 with the offsets of pass 4 and the long lines of pass 5.
    void measure_blocks() {
        carry(line_);  // the first separator line
        std::int64_t growth_now = growth();
        for (std::size_t s = 0; s < controls_.size(); ++s) {
            check_offset(s, work_.position(reader_) + growth_now);
            std::int16_t wanted = *controls_[s].length;
            for (int found = 0; found < wanted; ++found) {
                if (!take()) {
                    ends_inside(s, found);
                    return;
                }
                carry(line_);
            }
            if (s + 1 < controls_.size() && take()) carry(line_);
        }
        after_last_block_ = true;
    }

    void check_offset(std::size_t s, std::int64_t offset) {
        const ControlLine& control = controls_[s];
        if (offset > largest_offset) {
            findings_.error(control.line,
                            label(s + 1, control) + " would start at byte " +
                                std::to_string(offset) + ", past the six-digit offset field",
                            "split the screens over several screen files");
        }
        std::size_t end = terminator_bytes(work_.terminator()).size();
        if (control.rewritten_size + end > textio::Text::max_length) {
            findings_.error(control.line, "control line too long to take its offset field");
        }
    }

    void ends_inside(std::size_t s, int found) {
        if (stopped() || broken_) return;
        findings_.error(number_, "the file ends inside " + label(s + 1, controls_[s]) +
                                     ": it declares " + std::to_string(*controls_[s].length) +
                                     " lines, " + std::to_string(found) + " found");
    }

    void carry(const std::string& line) {
        if (line.size() > longest_carried_line) {
            findings_.warning(
                number_, "line longer than 80 characters (" + std::to_string(line.size()) + ")");
        }
        if (line.size() + terminator_bytes(work_.terminator()).size() > textio::Text::max_length) {
            findings_.error(number_, "line too long to take its line end");
        }
    }

    // The lines no pass after the first reads; their count for the lines after the last block.
    void drain() {
        std::int64_t first_extra = 0;
        std::int64_t extra = 0;
        while (after_last_block_ && take(false)) {
            if (first_extra == 0) first_extra = number_;
            ++extra;
        }
        if (extra > 0) {
            findings_.warning(first_extra, std::to_string(extra) +
                                               (extra == 1 ? " line" : " lines") +
                                               " after the last screen, not carried");
        }
        work_.drain();
    }

    Findings& findings_;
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
    Linter(file, findings).run();
    return std::move(findings).sorted();
}

bool has_error(const std::vector<Finding>& findings) {
    return std::any_of(findings.begin(), findings.end(),
                       [](const Finding& f) { return f.severity == Severity::error; });
}

}  // namespace vsf
