/*
 * Builds the help footer of lint as one string: the fixed introduction, then an entry for each row
 * of the code table, in the table's order. lint_help appends what entry returns; entry sets the
 * code and severity before the texts, and wrapped breaks those texts so that they line up in one
 * column.
 */
#include "lint_help.h"

#include "vsf/lint_codes.h"

namespace vsf_command {

namespace {

// Goes out as typed, without passing through wrapped, so its lines have to be kept short by hand.
// The line break after the opening parenthesis is part of the text.
constexpr const char* introduction = R"(
Each finding reads FILE:LINE:COLUMN: error: or warning:, the message, a hint in
parentheses where one helps, and its code in brackets; then the line with a
caret under the column. Line numbers are those velpanel shows; the column is
that of the first offending byte, 1 for a whole line. After the third finding
of one code in a file one line tells how many more there are (--all lists
them). --format=gcc leaves out the line and caret; --format=json (or --json)
gives one JSON array of objects with file, line, column, severity, code,
message and hint, every finding listed.

--ignore and --only choose the codes printed; they change no verdict: an
ignored error still fails the file, an ignored warning no longer fails it
under --strict. --fix mends the file in place where lint can (trailing
blanks, line ends, NUL bytes, blanks before a length, a byte-order mark,
UTF-8 text to code page 437), only when no error is left; --fix --diff prints
the change as a unified diff instead (apply it with patch).

A finding about the file's name (how velpanel, given FILE as its argument,
reaches it, and its target and work file) reads FILE: with no line.

Exit status: 0 velpanel converts every file (warnings alone do not fail one
unless --strict), 1 it would not convert one, 2 a file cannot be read.
)";

constexpr std::size_t widest = 80;
constexpr std::size_t indent = 19;  // where the texts start, after the code and severity

// `text` from column `indent` on, wrapped at blanks to stay within `widest` columns.
std::string wrapped(const std::string& text) {
    std::string out;
    std::size_t column = indent;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t blank = text.find(' ', from);
        std::string word = text.substr(from, blank == std::string::npos ? blank : blank - from);
        // The 1 is the blank before the word. At column 70 a word of 9 bytes ends at 80 and stays,
        // one of 10 moves to the next line. A word too long for any line is not split but runs
        // over.
        if (column > indent && column + 1 + word.size() > widest) {
            out += "\n" + std::string(indent, ' ');
            column = indent;
        } else if (column > indent) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        from = blank == std::string::npos ? text.size() : blank + 1;
    }
    return out + "\n";
}

std::string entry(const vsf::CodeInfo& kind) {
    // Two blanks, a name such as VSF209, two blanks and nine columns of severity make 2 + 6 + 2 +
    // 9 = 19, the value of indent. Change one and the other must follow.
    std::string head = "  " + vsf::code_name(kind.code) + "  " +
                       (kind.severity == vsf::Severity::error ? "error    " : "warning  ");
    // wrapped indents only the lines it breaks off itself, so the example, on a line of its own,
    // needs its indent put before it.
    return head + wrapped(vsf::shown_text(kind.text)) + std::string(indent, ' ') +
           wrapped(kind.example);
}

}  // namespace

std::string lint_help() {
    std::string text = introduction;
    text +=
        "\nCodes: errors, which velpanel would not convert, and warnings, which it\n"
        "converts, perhaps not as expected; each with an example.\n";
    for (const vsf::CodeInfo& kind : vsf::code_table()) text += entry(kind);
    return text;
}

}  // namespace vsf_command
