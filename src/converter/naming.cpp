#include "converter/naming.h"

#include "converter/variables.h"
#include "textio/files/channels.h"
#include "textio/text/numbers.h"
#include "textio/text/strings.h"

namespace converter {

using namespace textio;

namespace {

// The next directory separator at or after `start`, or 0. The slash counts beside the
// backslash, since it is how names are written on this system.
std::int16_t find_separator(std::int16_t start, const Text& name) {
    std::int16_t backslash = find_text(start, name, "\\");
    std::int16_t slash = find_text(start, name, "/");
    if (backslash == 0) return slash;
    if (slash == 0) return backslash;
    return backslash < slash ? backslash : slash;
}

// The last separator, found by repeated forward search.
std::int16_t last_separator(const Text& name) {
    std::int16_t p = 0;
    std::int16_t q = 0;
    do {
        q = p;
        p = find_separator(add16(q, 1), name);
    } while (p != 0);
    return q;
}

}  // namespace

void split_file_name() {
    Names& n = names();
    std::int16_t q = last_separator(n.file_name);
    if (q == 0) {
        n.directory_prefix = Text();
    } else {
        n.directory_prefix = left_text(n.file_name, q);
        n.file_name = mid_text(n.file_name, add16(q, 1));
    }
    std::int16_t d = find_text(1, n.file_name, ".");
    if (d != 0) {
        n.target_name = left_text(n.file_name, d) + "VSF";
    } else {
        n.target_name = n.file_name + ".VSF";
    }
}

void detect_line_terminator() {
    read_line(source_channel);
    std::int32_t p = position(source_channel);
    set_position(source_channel, sub32(p, 1));
    Text b = read_bytes(source_channel, 1);
    if (b == code_char(10)) {
        names().line_terminator = code_char(13) + code_char(10);
    } else {
        names().line_terminator = code_char(13);
    }
}

}  // namespace converter
