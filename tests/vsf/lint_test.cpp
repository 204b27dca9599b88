// One small screen file for each finding of lint, with its exact message.
#include "vsf/lint.h"

#include <gtest/gtest.h>

#include "support/files.h"
#include "support/scratch_dir.h"

namespace vsf {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// Finding. It makes a failed comparison print readable findings.
void PrintTo(const Finding& f, std::ostream* os) {
    *os << f.line << ":" << f.column << ": " << code_name(f.code) << " "
        << severity_name(f.severity) << ": " << f.message << " (" << f.hint << ")";
}
}  // namespace vsf

namespace {

using test_support::ScratchDir;
using test_support::write_file;
using vsf::Finding;
using vsf::Severity;
using C = vsf::Code;

constexpr Severity E = Severity::error;
constexpr Severity W = Severity::warning;

// Lints the bytes as a file in a scratch directory of its own, so no case sees another's file. The
// directory is declared first and so outlives the temporary File. Taking a std::string lets a case
// hold NUL bytes.
std::vector<Finding> lint_of(const std::string& bytes) {
    ScratchDir dir;
    write_file(dir.file("t.scr"), bytes);
    return vsf::lint(vsf::File(dir.file("t.scr")));
}

std::string repeated(const std::string& line, int times) {
    std::string bytes;
    for (int i = 0; i < times; ++i) bytes += line;
    return bytes;
}

// The hint shared by the warnings about lengths that are understood but not written as plain
// digits.
const char* const plain_digits = "write the number of lines as plain digits";

// Two screens of one and two lines, each after its separator. Neither a title nor a missing offset
// field is a finding.
TEST(VsfLint, SoundFileHasNoFindings) {
    EXPECT_EQ(lint_of("!A,1\r\n!B,2 Help\r\n-\r\nx\r\n-\r\ny\r\nz\r\n"), std::vector<Finding>{});
}

TEST(VsfLint, Errors) {
    struct Case {
        const char* what;
        std::string bytes;
        // Compared whole and in order, with line, severity, message, hint and code, then a column
        // where the finding has one. Columns count from 1: in "!A,40000" the length text starts at
        // 4.
        std::vector<Finding> findings;
    };
    // Some numbers need working out. In the 32768-line case lines past 32,767 are not counted as
    // left over, so the warning says 32767 - 3 = 32764. In the offset case each control line is
    // reckoned with its seven-character offset field added: 27 bytes of control lines, 3 for a
    // separator, 32 * 32002 for the first screen and 3 for the next separator make 1024097, so
    // screen 2 would start at byte 1024098. A line of 32,766 characters is within the reading
    // limit but one too long for CR LF.
    const std::vector<Case> cases = {
        {"empty", "", {{1, E, "no control lines: the file is empty", "", C::empty_file}}},
        {"no control line",
         "text\r\n!A,1\r\n",
         {{1, E, "no control lines: the first line does not begin with \"!\"",
           "a screen file begins with lines such as !MAIN,20", C::no_control_line}}},
        {"no comma",
         "!A 1\r\n-\r\nx\r\n",
         {{1, E, "control line without a comma",
           "write the number of lines after a comma: !NAME,20", C::no_comma}}},
        {"below 1",
         "!A,1\r\n!B,-2\r\n-\r\nx\r\n",
         {{2, E, "declared length -2 is below 1 (length text \"-2\")", "", C::length_below_one,
           4}}},
        {"16 bits",
         "!A,40000\r\n-\r\nx\r\n",
         {{1, E, "length \"40000\" does not fit 16 bits", "a screen has at most 32,767 lines",
           C::length_too_large, 4}}},
        {"1001 control lines",
         repeated("!A,1\r\n", 1001) + "-\r\nx\r\n",
         {{1001, E, "more than 1000 control lines", "", C::too_many_control_lines}}},
        {"32768 lines",
         "!A,1\r\n-\r\nx\r\n" + repeated("\r\n", 32765),
         {{4, W, "32764 lines after the last screen, not carried", "", C::lines_after_last_screen},
          {32768, E, "more than 32,767 lines", "split the screens over several screen files",
           C::too_many_lines}}},
        {"ends inside a block",
         "!A,1\r\n!B,3\r\n-\r\nx\r\n-\r\ny\r\nz\r\n",
         {{7, E, "the file ends inside screen 2 (B): it declares 3 lines, 2 found", "",
           C::ends_inside_screen}}},
        {"every line a control line",
         "!A,1\r\n!B,1\r\n",
         {{2, E, "every line begins with \"!\": no line ends the control lines",
           "put a separator line after the control lines", C::no_separator}}},
        {"offset past six digits",
         "!A,32\r\n!B,1\r\n-\r\n" + repeated(std::string(32000, 'x') + "\r\n", 32) + "-\r\ny\r\n",
         {{2, E, "screen 2 (B) would start at byte 1024098, past the six-digit offset field",
           "split the screens over several screen files", C::offset_too_large}}},
        {"LF line ends",
         "!A,1\n-\nx\n",
         {{1, E, "the whole file reads as one line: its lines end in LF alone",
           "give it CR LF line ends: vsf lint --fix FILE, or unix2dos FILE", C::one_line},
          {1, E, "every line begins with \"!\": no line ends the control lines",
           "put a separator line after the control lines", C::no_separator}}},
        {"line of 32,767 characters",
         "!A,1\r\n-\r\n" + std::string(32767, 'x') + "\r\n",
         {{3, E, "line longer than 32,766 characters", "", C::line_too_long}}},
        {"no room for CR LF",
         "!A,1\r\n-\r\n" + std::string(32766, 'x') + "\r\n",
         {{3, E, "line too long to take its line end",
           "with CR LF line ends a line holds at most 32,765 characters",
           C::no_room_for_line_end}}},
        {"byte-order mark before the control lines",
         "\xEF\xBB\xBF!A,1\r\n-\r\nx\r\n",
         {{1, E, "starts with a UTF-8 byte-order mark",
           "the first line then does not begin with \"!\": vsf lint --fix FILE removes it",
           C::byte_order_mark}}},
        {"byte-order mark before a title line",
         "\xEF\xBB\xBFtitle\r\n",
         {{1, E, "starts with a UTF-8 byte-order mark",
           "the first line then does not begin with \"!\": vsf lint --fix FILE removes it",
           C::byte_order_mark},
          {1, E, "no control lines: the first line does not begin with \"!\"",
           "a screen file begins with lines such as !MAIN,20", C::no_control_line}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Finding> got = lint_of(c.bytes);
        // Cases built from very long lines also draw the warning about 80 characters, which is
        // beside their point. Only that warning is dropped: any other unexpected finding still
        // fails the case, and the leftover-lines warning has to be listed.
        std::erase_if(got, [](const Finding& f) {
            return f.message.starts_with("line longer than 80") && f.severity == W;
        });
        EXPECT_EQ(got, c.findings);
    }
}

TEST(VsfLint, Warnings) {
    struct Case {
        std::string bytes;
        std::vector<Finding> findings;
    };
    const std::vector<Case> cases = {
        {"!A,1\r\n-\r\n" + std::string(81, 'x') + "\r\n" + std::string(80, 'y') + "\r\n",
         {{3, W, "line longer than 80 characters (81)", "", C::long_line, 81},
          {4, W, "1 line after the last screen, not carried", "", C::lines_after_last_screen}}},
        {"!A,3.6\r\n-\r\na\r\nb\r\nc\r\nd\r\n",
         {{1, W, "length \"3.6\" declares 4 lines", plain_digits, C::length_not_digits, 4}}},
        {"!A,1 2\r\n-\r\n" + repeated("x\r\n", 12),
         {{1, W, "length \"1 2\" declares 12 lines", plain_digits, C::length_not_digits, 4}}},
        {"!A,&H2\r\n-\r\nx\r\ny\r\n",
         {{1, W, "length \"&H2\" declares 2 lines", plain_digits, C::length_not_digits, 4}}},
        {"!A,+1\r\n-\r\nx\r\n",
         {{1, W, "length \"+1\" declares 1 line", plain_digits, C::length_not_digits, 4}}},
        {"!A, 1\r\n-\r\nx\r\n",
         {{1, W, "the length text begins with blanks, which are dropped", "", C::length_blanks,
           4}}},
        {"!A,1\r\n-\rx\r\n",
         {{2, W, "1 line ending in CR, the first line in CR LF: every line gets CR LF", "",
           C::other_line_end}}},
        {"!A,1\r-\r\nx\r",
         {{2, W, "1 line ending in CR LF, the first line in CR: every line gets CR", "",
           C::other_line_end}}},
        // One cause, one finding: the line end changes once, and every line after has it.
        {"!A,1\r-\r\nx\r\ny\r\nz\r\n",
         {{2, W, "4 lines ending in CR LF, the first line in CR: every line gets CR", "",
           C::other_line_end},
          {4, W, "2 lines after the last screen, not carried", "", C::lines_after_last_screen}}},
        {"!A,1\r\n-\r\nx\r\n\x1ayz",
         {{3, W, "Ctrl-Z at byte 13 ends the file; 2 bytes after it are not read", "", C::ctrl_z,
           2}}},
        {"!A,1\r\n-\r\nxy\x1a\r\n",
         {{3, W, "Ctrl-Z at byte 12 ends the file; 2 bytes after it are not read", "", C::ctrl_z,
           3}}},
        {std::string("!A,1\r\n-\r\nx\0\0y\r\n", 15),
         {{3, W, "2 NUL bytes dropped", "", C::nul_bytes, 2}}},
        {"!A,1\r\n-\r\nx\r\nextra\r\nmore\r\n",
         {{4, W, "2 lines after the last screen, not carried", "", C::lines_after_last_screen}}},
        {"!A,1  \r\n-\r\nx  \r\n",
         {{1, W, "trailing blanks removed", "", C::trailing_blanks, 5},
          {3, W, "trailing blanks removed", "", C::trailing_blanks, 2}}},
        {"!A,1\r\n-\r\nx\ny\r\n",
         {{3, W, "an LF that does not end the line is part of its text", "", C::lone_lf, 2}}},
    };
    for (const Case& c : cases) {
        // These cases have no name, so the start of their bytes labels them, with control
        // characters printed as escapes.
        SCOPED_TRACE(testing::PrintToString(c.bytes.substr(0, 40)));
        std::vector<Finding> got = lint_of(c.bytes);
        // Warnings alone, however many, must not count as an error.
        EXPECT_FALSE(vsf::has_error(got));
        EXPECT_EQ(got, c.findings);
    }
}

}  // namespace
