// Every kind of lint finding, written once: its stable code, how grave it is, its message with
// the places its values go, its hint and an example. The messages of lint, `vsf help lint` and
// the manual page all come from this table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vsf {

enum class Severity { error, warning };

/// "error" or "warning".
const char* severity_name(Severity severity);

/// A kind of finding. The number is its code (VSF101) and never changes meaning: a new kind
/// takes the next free number of its group. 1xx errors and 2xx warnings of the file's content;
/// 3xx how velpanel reaches and names the file, its target and its work file (on line 0, the
/// file as a whole).
enum class Code : int {
    empty_file = 101,
    no_control_line = 102,
    no_comma = 103,
    length_below_one = 104,
    length_too_large = 105,
    too_many_control_lines = 106,
    too_many_lines = 107,
    ends_inside_screen = 108,
    no_separator = 109,
    offset_too_large = 110,
    one_line = 111,
    line_too_long = 112,
    no_room_for_line_end = 113,
    no_room_for_offset = 114,
    byte_order_mark = 115,
    long_line = 201,
    length_not_digits = 202,
    length_blanks = 203,
    other_line_end = 204,
    lone_lf = 205,
    ctrl_z = 206,
    nul_bytes = 207,
    lines_after_last_screen = 208,
    trailing_blanks = 209,
    utf8_text = 210,
    reached_by_dos_name = 301,
    dos_name_too_long = 302,
    no_dos_name = 303,
    target_unnamed = 304,
    target_is_source = 305,
    target_links_to_source = 306,
    is_directory = 307,
    is_no_ordinary_file = 308,
    is_read_only = 309,
    work_file_unnamed = 310,
    directory_not_writable = 311,
};

struct CodeInfo {
    Code code;
    Severity severity;
    /// The message; each {PLACE} is filled with a value, and shows as PLACE in the help.
    const char* text;
    const char* hint;     ///< empty when none helps
    const char* example;  ///< a file, or a line of one, that gives it
    /// The findings after the third of one file, counted: "lines with trailing blanks".
    const char* repeats;
};

/// Every kind, in the order of their codes.
const std::vector<CodeInfo>& code_table();
const CodeInfo& info(Code code);
/// "VSF101".
std::string code_name(Code code);
/// The code a name such as "VSF101" or "vsf101" gives; false for none.
bool code_of_name(std::string_view name, Code& code);

/// The message with its places filled in order by `values`; a place named twice takes the
/// value it took first.
std::string fill(const char* text, const std::vector<std::string>& values);
/// The message as the help shows it: the places by their names.
std::string shown_text(const char* text);

}  // namespace vsf
