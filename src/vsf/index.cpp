/*
 * Reads the control lines at the top of a file into an Index. read_index takes lines while they
 * begin with "!", split_control_line separates the offset from the line, and declared_length then
 * reads the length from what is left. A missing offset or an unusable length is recorded rather
 * than thrown, so index_damage can name the screen.
 */
#include "vsf/index.h"

#include "textio/core/errors.h"
#include "textio/text/screen_format.h"
#include "vsf/line_cursor.h"

namespace vsf {

namespace {

namespace format = textio::screen_format;

static_assert(max_screens == format::max_control_lines);

}  // namespace

const char* terminator_name(Terminator terminator) {
    return terminator == Terminator::cr_lf ? "CRLF" : "CR";
}

std::string_view terminator_bytes(Terminator terminator) {
    return terminator == Terminator::cr_lf ? "\r\n" : "\r";
}

// `line` must not be empty, since substr(1) would throw; read_index and extract test for "!"
// first.
ControlFields split_control_line(std::string_view line) {
    ControlFields fields;
    std::size_t comma = line.find(',');
    fields.name =
        std::string(line.substr(1, comma == std::string_view::npos ? line.npos : comma - 1));
    fields.control_line = std::string(line);
    std::optional<format::OffsetField> field = format::find_offset_field(line);
    if (!field) return fields;
    fields.has_offset = true;
    fields.start = std::int64_t{field->offset} - 1;
    // Drops only the inserted field: "!A,12,000170" gives back "!A,12", with a start of 169.
    fields.control_line = std::string(line.substr(0, field->digit_run_end)) +
                          std::string(line.substr(field->field_end));
    return fields;
}

std::optional<std::int16_t> declared_length(std::string_view control_line) {
    std::int16_t comma = format::comma_position(control_line);
    // No comma is a length of 0, not an empty result; index_damage turns down both.
    if (comma == 0) return 0;
    try {
        return format::declared_length(control_line, comma);
    } catch (const textio::RuntimeError&) {
        return std::nullopt;
    }
}

Terminator terminator_of_first_line(const File& file, const Line& first) {
    unsigned char last = 0;
    if (first.end > 0 && file.read_at(first.end - 1, &last, 1) == 1 && last == '\n') {
        return Terminator::cr_lf;
    }
    return Terminator::cr;
}

Index read_index(const File& file) {
    Index index;
    LineCursor cursor(file);
    Line line;
    bool first = true;
    while (true) {
        if (!cursor.next(line)) {
            // The lines ran out inside the control block. An empty file ends here too, with no
            // screens.
            index.unterminated = true;
            index.body_start = cursor.position();
            return index;
        }
        // Set before the test for "!", so the terminator is known even when there are no control
        // lines.
        if (first) index.line_end = terminator_of_first_line(file, line);
        first = false;
        if (line.text.empty() || line.text[0] != '!') break;
        // Tested before adding, so 1000 screens are kept and the control line after them is only
        // noted.
        if (index.screens.size() == max_screens) {
            index.excess_line = line.number;
            break;
        }
        Screen screen;
        screen.number = static_cast<int>(index.screens.size()) + 1;
        screen.line_number = line.number;
        screen.fields = split_control_line(line.text);
        screen.lines = declared_length(screen.fields.control_line);
        index.screens.push_back(std::move(screen));
    }
    // `line` is the one that stopped the loop, so its start is where the control block ends.
    index.body_start = line.start;
    return index;
}

}  // namespace vsf
