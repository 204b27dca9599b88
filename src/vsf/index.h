// The index of a VSF file: its control lines, each split into the screen file's control line and
// the offset field that conversion inserted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "file.h"

namespace vsf {

/// The file's one line terminator, told from its first line.
enum class Terminator { cr_lf, cr };

/// "CRLF" or "CR": the line end as `vsf list --json` gives it (messages write "CR LF").
const char* terminator_name(Terminator terminator);
std::string_view terminator_bytes(Terminator terminator);

/// The most control lines a screen file may have.
inline constexpr int max_screens = 1000;

/// A VSF control line taken apart: head, digit run, "," and six digits, rest.
struct ControlFields {
    std::string name;          ///< between "!" and the first comma
    std::string control_line;  ///< head, digit run and rest: the line as the screen file held it
    bool has_offset = false;
    /// 0-based byte position of the screen's first line: the offset field's value (which counts
    /// from 1) less one; -1 for a field of 000000, which points at no byte.
    std::int64_t start = -1;
};
ControlFields split_control_line(std::string_view line);

/// The declared length of a screen file's control line, read as the converter reads it; empty
/// when its value does not fit 16 bits (or is none a number can be made of).
std::optional<std::int16_t> declared_length(std::string_view control_line);

/// One entry of the index: plain members, with short names for what a reader needs most.
struct Screen {
    int number = 0;                ///< from 1
    std::int64_t line_number = 0;  ///< of its control line
    ControlFields fields;
    std::optional<std::int16_t> lines;  ///< the declared length

    /// Between "!" and the first comma of its control line.
    const std::string& name() const { return fields.name; }
};

struct Index {
    Terminator line_end = Terminator::cr_lf;
    std::vector<Screen> screens;
    /// 0-based position of the line after the control lines, the first separator line.
    std::int64_t body_start = 0;
    /// No line ends the control block: every line of the file begins with "!".
    bool unterminated = false;
    /// The line of the control line past the most a file may have; 0 when there is none.
    std::int64_t excess_line = 0;
};

/// Reads the control lines at the top of the file; reads no further.
Index read_index(const File& file);

}  // namespace vsf
