/*
 * Holds one fixed table of finding kinds, with the lookups and the message building on top of it.
 * Lookups by code and by name walk the table from the front, so no position in it has a meaning.
 * Messages carry their places in braces; one walk splits such a text into plain runs and places,
 * and its two callers differ only in what they put for a place: a value for a finding, the name
 * itself for the help.
 */
#include "vsf/lint_codes.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace vsf {

namespace {

constexpr Severity E = Severity::error;
constexpr Severity W = Severity::warning;

// clang-format off
constexpr std::array<CodeInfo, 36> table = {{
    {Code::empty_file, E, "no control lines: the file is empty", "", "an empty file", ""},
    {Code::no_control_line, E, "no control lines: the first line does not begin with \"!\"",
     "a screen file begins with lines such as !MAIN,20", "a title line first", ""},
    {Code::no_comma, E, "control line without a comma",
     "write the number of lines after a comma: !NAME,20", "!MAIN 20",
     "control lines without a comma"},
    {Code::length_below_one, E, "declared length {N} is below 1 (length text \"{TEXT}\")", "",
     "!MAIN,0   !MAIN,-2   !MAIN,X", "lengths below 1"},
    {Code::length_too_large, E, "length \"{TEXT}\" does not fit 16 bits",
     "a screen has at most 32,767 lines", "!MAIN,40000", "lengths past 16 bits"},
    {Code::too_many_control_lines, E, "more than 1000 control lines", "",
     "the 1001st control line", ""},
    {Code::too_many_lines, E, "more than 32,767 lines",
     "split the screens over several screen files", "line 32768", ""},
    {Code::ends_inside_screen, E,
     "the file ends inside {screen N (NAME)}: it declares {D} lines, {F} found", "",
     "!MAIN,5 with 3 lines left", ""},
    {Code::no_separator, E, "every line begins with \"!\": no line ends the control lines",
     "put a separator line after the control lines", "control lines alone", ""},
    {Code::offset_too_large, E,
     "{screen N (NAME)} would start at byte {OFFSET}, past the six-digit offset field",
     "split the screens over several screen files", "an offset past 999999",
     "screens past the offset field"},
    {Code::one_line, E, "the whole file reads as one line: its lines end in LF alone",
     "give it CR LF line ends: vsf lint --fix FILE, or unix2dos FILE", "a file saved on Linux",
     ""},
    {Code::line_too_long, E, "line longer than 32,766 characters", "", "a line of 32,767", ""},
    {Code::no_room_for_line_end, E, "line too long to take its line end",
     "with CR LF line ends a line holds at most 32,765 characters",
     "32,766 characters and CR LF", ""},
    {Code::no_room_for_offset, E, "control line too long to take its offset field", "",
     "a control line of 32,760", ""},
    {Code::byte_order_mark, E, "starts with a UTF-8 byte-order mark",
     "the first line then does not begin with \"!\": vsf lint --fix FILE removes it",
     "saved \"with BOM\"", ""},
    {Code::long_line, W, "line longer than 80 characters ({N})", "",
     "a screen or separator line", "lines longer than 80 characters"},
    {Code::length_not_digits, W, "length \"{TEXT}\" declares {N lines}",
     "write the number of lines as plain digits", "!A,3.6 (4)   !A,1 2 (12)   !A,&H10 (16)",
     "lengths that are not plain digits"},
    {Code::length_blanks, W, "the length text begins with blanks, which are dropped", "",
     "!HELP, 2", "lengths that begin with blanks"},
    {Code::other_line_end, W,
     "{N lines} ending in {END}, the first line in {FIRST}: every line gets {FIRST}", "",
     "!A,1 CR, then CR LF", ""},
    {Code::lone_lf, W, "an LF that does not end the line is part of its text", "",
     "a lone LF in a CR LF file", "lines with an LF inside"},
    {Code::ctrl_z, W, "Ctrl-Z at byte {N} ends the file; {M bytes} after it are not read", "",
     "the bytes after it are not read", ""},
    {Code::nul_bytes, W, "{N NUL bytes} dropped", "", "x<NUL><NUL>y", "lines with NUL bytes"},
    {Code::lines_after_last_screen, W, "{N lines} after the last screen, not carried", "",
     "!A,1 with 3 lines after it", ""},
    {Code::trailing_blanks, W, "trailing blanks removed", "", "x followed by blanks",
     "lines with trailing blanks"},
    {Code::utf8_text, W,
     "the file is UTF-8 text, not code page 437: its box drawing would convert as other "
     "characters",
     "vsf encode FILE -o FILE.SCR", "saved by a Linux editor", ""},
    {Code::reached_by_dos_name, W, "reached as {CUSTOM~1.SCR}; writes {CUSTOM~1.VSF}",
     "the target is named after the DOS name, not the Linux one", "customers.scr", ""},
    {Code::dos_name_too_long, E, "its DOS name passes 129 characters: velpanel cannot reach it",
     "reach it through a short link higher up: ln -s ~/a/long/way/down ~/s",
     "a file very deep down", ""},
    {Code::no_dos_name, E, "no DOS name reaches it: velpanel cannot open it",
     "give a path without links and .. that lead elsewhere", "link/.. that leads elsewhere", ""},
    {Code::target_unnamed, E, "velpanel cannot name its target {TARGET}: {REASON}",
     "give the file a name of up to eight characters, a dot and an extension",
     "abcdefghij: ABCDEFGHIJ.VSF", ""},
    {Code::target_is_source, E, "the name ends in .VSF: the target {TARGET} is the source itself",
     "rename the screen file, to .SCR for one", "menu.vsf", ""},
    {Code::target_links_to_source, E, "the target {TARGET} is the source itself, by a link", "",
     "MENU.VSF a link to menu.scr", ""},
    {Code::is_directory, E, "{the target MENU.VSF} is a directory", "",
     "the target, or the work file VELPANEL.TMP", ""},
    {Code::is_no_ordinary_file, E, "{the target MENU.VSF} is no ordinary file", "",
     "a fifo or device by that name", ""},
    {Code::is_read_only, E, "{the target MENU.VSF} is read-only", "",
     "the target, or the work file VELPANEL.TMP", ""},
    {Code::work_file_unnamed, E, "velpanel cannot name its work file {WORK}: {REASON}", "",
     "a directory that cannot hold VELPANEL.TMP", ""},
    {Code::directory_not_writable, E,
     "the directory of {FILE} cannot be written: velpanel makes its target and VELPANEL.TMP "
     "there",
     "convert a copy in a directory of your own", "a read-only directory", ""},
}};
// clang-format on

}  // namespace

const char* severity_name(Severity severity) {
    return severity == Severity::error ? "error" : "warning";
}

// Copies the table into a vector on the first call and keeps it until the program ends, so the
// reference stays valid. info refers to the fixed array instead, so entries from the two have
// equal contents but different addresses.
const std::vector<CodeInfo>& code_table() {
    static const std::vector<CodeInfo> all(table.begin(), table.end());
    return all;
}

// Throws for a code without a row, so a new Code needs its row before its entry is asked for. The
// table's size of 36 must grow with it: a row too many does not compile, while a size too large
// leaves an entry with code 0 and null texts.
const CodeInfo& info(Code code) {
    for (const CodeInfo& entry : table) {
        if (entry.code == code) return entry;
    }
    throw std::logic_error("lint code without an entry");
}

std::string code_name(Code code) {
    return "VSF" + std::to_string(static_cast<int>(code));
}

bool code_of_name(std::string_view name, Code& code) {
    for (const CodeInfo& entry : table) {
        std::string own = code_name(entry.code);
        // Given both ends of each range, equal also compares lengths, so "VSF10" and "VSF1011"
        // match nothing. Only the caller's letters are upper-cased, whatever the locale; the
        // table's own name is already in capitals, so "vsf101" finds VSF101.
        if (std::equal(own.begin(), own.end(), name.begin(), name.end(), [](char a, char b) {
                return a == (b >= 'a' && b <= 'z' ? static_cast<char>(b - 'a' + 'A') : b);
            })) {
            code = entry.code;
            return true;
        }
    }
    // On false, code is left as the caller set it.
    return false;
}

namespace {

// Calls `out` with each run of plain text, and `place` with each place's name.
template <typename Text, typename Place>
void walk(std::string_view text, Text out, Place place) {
    while (!text.empty()) {
        std::size_t open = text.find('{');
        // With no opening brace, open is npos and this search gives npos too. Starting at open
        // lets a stray closing brace before it pass as plain text.
        std::size_t close = text.find('}', open);
        if (open == std::string_view::npos || close == std::string_view::npos) {
            out(text);
            return;
        }
        // The run is empty when a place begins the text, so out must take an empty view. For "{N
        // NUL bytes} dropped" the calls are an empty run, the place "N NUL bytes" and the run "
        // dropped".
        out(text.substr(0, open));
        place(text.substr(open + 1, close - open - 1));
        text.remove_prefix(close + 1);
    }
}

}  // namespace

// Values go to places in the order the names first appear, so changing that order in a message
// means changing it where the finding is added. In other_line_end the second {FIRST} finds index 2
// again: "3 lines", "CR LF" and "CR" give "3 lines ending in CR LF, the first line in CR: every
// line gets CR".
std::string fill(const char* text, const std::vector<std::string>& values) {
    std::string filled;
    std::vector<std::string_view> names;
    walk(
        text, [&](std::string_view run) { filled += run; },
        [&](std::string_view name) {
            auto seen = std::find(names.begin(), names.end(), name);
            // Taken before push_back, which may move the names and leave seen dangling. For a new
            // name it equals the number of names so far, the index that name is about to get.
            std::size_t n = static_cast<std::size_t>(seen - names.begin());
            if (seen == names.end()) names.push_back(name);
            // With too few values the place shows its name, without the braces.
            filled += n < values.size() ? values[n] : std::string(name);
        });
    return filled;
}

// A place named twice needs no list of names here, since each one stands for itself: "it declares
// {D} lines" shows as "it declares D lines".
std::string shown_text(const char* text) {
    std::string shown;
    walk(
        text, [&](std::string_view run) { shown += run; },
        [&](std::string_view name) { shown += name; });
    return shown;
}

}  // namespace vsf
