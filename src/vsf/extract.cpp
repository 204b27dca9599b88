/*
 * Streams the lines through one cursor, cutting offset fields only up to the first line without
 * "!": a later line that begins with "!" is screen text and stays whole.
 */
#include "vsf/extract.h"

#include "vsf/index.h"
#include "vsf/line_cursor.h"

namespace vsf {

void extract(const File& file, std::ostream& out) {
    LineCursor cursor(file);
    Line line;
    // With no first line there is no terminator to take, so nothing is written.
    if (!cursor.next(line)) return;
    std::string_view terminator = terminator_bytes(terminator_of_first_line(file, line));
    bool in_control_block = true;
    do {
        in_control_block = in_control_block && !line.text.empty() && line.text[0] == '!';
        out << (in_control_block ? split_control_line(line.text).control_line : line.text)
            << terminator;
    } while (cursor.next(line));
}

}  // namespace vsf
