#include "converter/naming.h"

#include "converter/conversion.h"
#include "converter/variables.h"
#include "textio/channels.h"
#include "textio/console.h"
#include "textio/directory_lock.h"
#include "textio/ends.h"
#include "textio/numbers.h"
#include "textio/strings.h"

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

// The first line's last byte tells the terminator: LF for CR LF, anything else for CR alone.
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

[[noreturn]] void complete() {
    print_line();
    close_all();
    delete_file(work_file_name());
    unlock_directory();
    print_line("File conversion complete.");
    end_program();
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

void remove_stale_work_file() {
    set_step(stale_work_file_step);
    // Runs in one directory share the work file's name: each waits until the one before is done.
    lock_directory_of(work_file_name());
    delete_file(work_file_name());
}

void open_and_convert() {
    set_step(conversion_step);
    const Names& n = names();
    open_input(n.directory_prefix + n.file_name, source_channel);
    open_output(n.directory_prefix + n.target_name, target_channel);
    open_output(work_file_name(), work_channel);
    detect_line_terminator();
    print_line();
    print_line("File open successful.  Proceeding with conversion.");
    set_position(source_channel, 1);
    convert(work_file_name());
    complete();
}

}  // namespace converter
