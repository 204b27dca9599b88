// vsf lint as an editor or a script meets it: the caret under the column, repeats collapsed,
// codes chosen, the help and manual page against the code table, files saved as UTF-8 or with
// a byte-order mark, and --fix with --diff.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>

#include "support/process_run.h"
#include "vsf/lint_codes.h"

namespace {

using namespace test_support;
using test_support::read_file;
using test_support::run_velpanel;
using test_support::ScratchDir;
using test_support::write_file;

const std::string examples = std::string(VELPANEL_SOURCE_DIR) + "/examples";

std::string repeated(const std::string& line, int times) {
    std::string bytes;
    for (int i = 0; i < times; ++i) bytes += line;
    return bytes;
}

// Columns count from 1. In "!A, 1" the blank after the comma is column 4, so the caret has three
// blanks between it and the "| " of the margin; in "abc  " column 4 is the first trailing blank.
// Both findings are warnings, so the status stays 0.
TEST(VsfLintCommand, CaretStandsUnderTheOffendingByte) {
    ScratchDir dir;
    write_file(dir.file("t.scr"), "!A, 1\r\n-\r\nabc  \r\n");
    CommandResult run = run_vsf(dir.path(), {"lint", "t.scr"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "t.scr:1:4: warning: the length text begins with blanks, which are dropped "
              "[VSF203]\n"
              " 1 | !A, 1\n"
              "   |    ^\n"
              "t.scr:3:4: warning: trailing blanks removed [VSF209]\n"
              " 3 | abc  \n"
              "   |    ^\n");
    // A long line is shown around the column, the caret still under it.
    write_file(dir.file("long.scr"), "!A,1\r\n-\r\n" + std::string(200, 'x') + "y\r\n");
    std::string out = run_vsf(dir.path(), {"lint", "--only=VSF201", "long.scr"}).out;
    std::smatch parts;
    ASSERT_TRUE(std::regex_search(out, parts, std::regex(" 3 \\| (.*)\n   \\| ( *)\\^\n"))) << out;
    // parts[2] holds the blanks before the caret, so its length is the index in the shown text of
    // the character above the caret. That must be one of the x's, although the text was cut at the
    // left and begins with "...".
    EXPECT_EQ(parts[1].str().substr(parts[2].length(), 1), "x");
    EXPECT_EQ(parts[1].str().substr(0, 3), "...");
    // The row has 201 characters; the excerpt is held to 106, dots included.
    EXPECT_EQ(parts[1].str().size(), 106u);
}

TEST(VsfLintCommand, RepeatsCollapseAfterTheThirdAndAllListsThem) {
    ScratchDir dir;
    write_file(dir.file("big.scr"), "!A,29999\r\n-\r\n" + repeated("x \r\n", 29999));
    CommandResult run = run_vsf(dir.path(), {"lint", "--format=gcc", "big.scr"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "big.scr:3:2: warning: trailing blanks removed [VSF209]\n"
              "big.scr:4:2: warning: trailing blanks removed [VSF209]\n"
              "big.scr:5:2: warning: trailing blanks removed [VSF209]\n"
              "... and 29,996 more lines with trailing blanks (lines 6 to 30,001) [VSF209]\n");
    CommandResult all = run_vsf(dir.path(), {"lint", "--format=gcc", "--all", "big.scr"});
    // The gcc format prints no excerpt under a finding, so the number of newlines is the number of
    // findings, and a closing summary would make it one too many.
    EXPECT_EQ(std::count(all.out.begin(), all.out.end(), '\n'), 29999);
    EXPECT_NE(all.out.find("big.scr:30001:2: warning"), std::string::npos);
}

TEST(VsfLintCommand, IgnoreAndOnlyChooseWhatIsPrintedNotTheVerdict) {
    ScratchDir dir;
    // Three warnings in the order of the lines: the blank after x, the row of 81 characters, and a
    // third row where the control line declares two.
    write_file(dir.file("warned.scr"), "!A,2\r\n-\r\nx \r\n" + std::string(81, 'y') + "\r\nz\r\n");
    write_file(dir.file("broken.scr"), "!A,0\r\n-\r\nx \r\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::vector<std::string> codes;
    };
    const std::vector<Case> cases = {
        {{"warned.scr"}, 0, {"VSF209", "VSF201", "VSF208"}},
        {{"--strict", "warned.scr"}, 1, {"VSF209", "VSF201", "VSF208"}},
        {{"--strict", "--ignore", "VSF209,vsf201,VSF208", "warned.scr"}, 0, {}},
        {{"--strict", "--ignore=VSF209", "warned.scr"}, 1, {"VSF201", "VSF208"}},
        {{"--only", "VSF201", "warned.scr"}, 0, {"VSF201"}},
        {{"--strict", "--only", "VSF201", "warned.scr"}, 1, {"VSF201"}},
        {{"--ignore", "VSF104", "broken.scr"}, 1, {"VSF209"}},
        {{"--only", "VSF209", "--format", "json", "broken.scr"}, 1, {"VSF209"}},
    };
    for (const Case& c : cases) {
        // The case's own arguments come after --format=gcc, so the last case can still ask for
        // json.
        std::vector<std::string> args = {"lint", "--format=gcc"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        CommandResult run = run_vsf(dir.path(), args);
        SCOPED_TRACE(testing::PrintToString(c.args) + "\n" + run.out + run.err);
        EXPECT_EQ(run.status, c.status);
        std::vector<std::string> codes;
        // In gcc output a code is followed by "]" and in JSON by a quote, so one pattern reads
        // both. Only the first group, the bare code, is collected.
        std::regex code("(VSF[0-9]+)(\\]|\")");
        for (auto m = std::sregex_iterator(run.out.begin(), run.out.end(), code);
             m != std::sregex_iterator(); ++m) {
            codes.push_back((*m)[1]);
        }
        EXPECT_EQ(codes, c.codes);
    }
    // An unknown code is an error in the command itself, so the status is 2 and not the 1 of a
    // file with errors.
    CommandResult unknown = run_vsf(dir.path(), {"lint", "--ignore=VSF999", "warned.scr"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err, "vsf: VSF999: no such code (vsf help lint lists them)\n");
}

// The manual page's text for a message: roff escapes for what the table writes plainly.
std::string roff(std::string text) {
    std::string out;
    // Goes through the text once, character by character, so a backslash that an escape brings in
    // is not escaped again: "CR-LF" becomes "CR\-LF".
    for (char c : text) {
        if (c == '-')
            out += "\\-";
        else if (c == '"')
            out += "\\(dq";
        else if (c == '\\')
            out += "\\e";
        else
            out += c;
    }
    return out;
}

// Holds three texts together: adding a code or rewording one in the table fails here until the
// help and the manual page follow.
TEST(VsfLintCommand, HelpAndManualPageListEveryCodeAsTheTableHasIt) {
    ScratchDir dir;
    CommandResult help = run_vsf(dir.path(), {"help", "lint"});
    ASSERT_EQ(help.status, 0);
    std::string manual = read_file(std::string(VELPANEL_SOURCE_DIR) + "/man/vsf.1");
    // The help wraps its lines within 80 columns; read as running text, each entry is there.
    std::string flowing = std::regex_replace(help.out, std::regex("\\s+"), " ");
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(line.size(), 80u) << line;
    }
    for (const vsf::CodeInfo& kind : vsf::code_table()) {
        std::string name = vsf::code_name(kind.code);
        std::string severity = vsf::severity_name(kind.severity);
        std::string text = vsf::shown_text(kind.text);
        // Blanks are collapsed just as in flowing, so it does not matter where the help wrapped
        // the entry. The leading blank makes the code start a word.
        std::string running = std::regex_replace(
            " " + name + " " + severity + " " + text + " " + kind.example, std::regex("\\s+"), " ");
        EXPECT_NE(flowing.find(running), std::string::npos) << running;
        // The manual page is compared byte for byte, line breaks included, so the message must
        // stand there on one line, escaped as roff does it.
        std::string entry = ".TP\n.BR " + name + " \" " + severity + "\"\n" + roff(text) + "\n";
        EXPECT_NE(manual.find(entry), std::string::npos) << "manual page lacks:\n" << entry;
    }
    // And no code in the manual page that the table does not have.
    std::regex listed("\\.BR (VSF[0-9]+) ");
    for (auto m = std::sregex_iterator(manual.begin(), manual.end(), listed);
         m != std::sregex_iterator(); ++m) {
        // Only whether the name is known matters; the code that is filled in is not used.
        vsf::Code code{};
        EXPECT_TRUE(vsf::code_of_name((*m)[1].str(), code)) << (*m)[1];
    }
}

// Throws instead of using ASSERT, which works only in functions that return void. The result stays
// behind as iconv.out in the directory, and callers remove it.
std::string iconv_of(const std::string& path, const ScratchDir& dir) {
    std::string out = dir.file("iconv.out");
    std::string command = "iconv -f CP437 -t UTF-8 '" + path + "' > '" + out + "'";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("iconv failed");
    return read_file(out);
}

TEST(VsfLintCommand, FilesSavedAsUtf8OrWithAByteOrderMark) {
    ScratchDir dir;
    std::string utf8 = iconv_of(examples + "/box.scr", dir);
    std::filesystem::remove(dir.file("iconv.out"));
    // The name in capitals is what the expected messages show, so both have to change together.
    write_file(dir.file("U.SCR"), utf8);
    write_file(dir.file("BOM.SCR"), "\xEF\xBB\xBF" + read_file(examples + "/menu.scr"));
    CommandResult u = run_vsf(dir.path(), {"lint", "--format=gcc", "U.SCR"});
    EXPECT_EQ(u.status, 0);
    // One finding for the file; the box lines, 30 characters of 3 bytes, are not "long".
    EXPECT_EQ(u.out,
              "U.SCR:4:1: warning: the file is UTF-8 text, not code page 437: its box drawing "
              "would convert as other characters (vsf encode FILE -o FILE.SCR) [VSF210]\n");
    // One cause, one finding: the control-line error the mark brings is not repeated.
    CommandResult bom = run_vsf(dir.path(), {"lint", "--format=gcc", "--ignore=VSF209", "BOM.SCR"});
    EXPECT_EQ(bom.status, 1);
    EXPECT_EQ(bom.out,
              "BOM.SCR:1:1: error: starts with a UTF-8 byte-order mark (the first line then does "
              "not begin with \"!\": vsf lint --fix FILE removes it) [VSF115]\n");
    // A code page 437 file is not taken for UTF-8.
    EXPECT_EQ(run_vsf(dir.path(), {"lint", examples + "/box.scr"}).out, "");
}

// The hand-mended text is the measure for its target only: the test converts it and never compares
// it with the fixed source itself.
struct FixCase {
    const char* what;
    std::string bytes;
    std::string by_hand;  ///< the file as a user would mend it
};

// The two UTF-8 cases must stay at indices 6 and 7, where the test fills in their bytes; a case
// put before them shifts these indices. The NUL case gives its length because a string built from
// the pointer alone would end at the NUL.
std::vector<FixCase> fix_cases() {
    std::string box = read_file(examples + "/box.scr");
    return {
        {"LF line ends", "!A,1\n!B,2\n-\nx\n-\ny\nz\n",
         "!A,1\r\n!B,2\r\n-\r\nx\r\n-\r\ny\r\nz\r\n"},
        {"LF line ends, the last CR LF", "!A,1\n-\nx\r\n", "!A,1\r\n-\r\nx\r\n"},
        {"trailing blanks and NUL", std::string("!A,1  \r\n-\r\nx\0y   \r\n", 20),
         "!A,1\r\n-\r\nxy\r\n"},
        {"blanks before a length", "!A, 2\r\n-\r\nx\r\ny\r\n", "!A,2\r\n-\r\nx\r\ny\r\n"},
        {"other line ends", "!A,1\r-\r\nx\r\n", "!A,1\r-\rx\r"},
        {"byte-order mark", "\xEF\xBB\xBF!A,1\r\n-\r\nx\r\n", "!A,1\r\n-\r\nx\r\n"},
        {"UTF-8 text", "", box},  // bytes filled by iconv below
        {"UTF-8 with a mark and LF ends", "", box},
    };
}

// For each case the file is mended in three ways, by hand, by --fix and by patch with the printed
// diff. The last two must agree byte for byte, and the converted result must equal that of the
// first.
TEST(VsfLintCommand, FixMendsSoThatTheFileConvertsAsMendedByHand) {
    ScratchDir dir;
    std::string utf8 = iconv_of(examples + "/box.scr", dir);
    std::filesystem::remove(dir.file("iconv.out"));
    std::vector<FixCase> cases = fix_cases();
    cases[6].bytes = utf8;
    cases[7].bytes = "\xEF\xBB\xBF" + std::regex_replace(utf8, std::regex("\r\n"), "\n");
    for (const FixCase& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(dir.file("hand.scr"), c.by_hand);
        ASSERT_EQ(run_velpanel(dir.path(), {"hand.scr"}).status, 0);
        // Read at once, because all cases share the directory and the next one writes HAND.VSF
        // again.
        std::string by_hand_target = read_file(dir.file("HAND.VSF"));

        write_file(dir.file("my screens.scr"), c.bytes);
        CommandResult diff = run_vsf(dir.path(), {"lint", "--fix", "--diff", "my screens.scr"});
        EXPECT_EQ(diff.status, 0) << diff.out << diff.err;
        // With --diff the mending is only printed, so the file must still hold its old bytes.
        EXPECT_EQ(read_file(dir.file("my screens.scr")), c.bytes) << "--diff wrote the file";
        write_file(dir.file("fix.diff"), diff.out);

        CommandResult fix = run_vsf(dir.path(), {"lint", "--fix", "my screens.scr"});
        EXPECT_EQ(fix.status, 0) << fix.out << fix.err;
        std::string fixed = read_file(dir.file("my screens.scr"));
        // patch finds the file by the name in the diff, blank and all.
        write_file(dir.file("my screens.scr"), c.bytes);
        // The file was just set back to its damaged bytes, since patch has to start from what the
        // diff was made against. -p0 keeps the file name whole.
        std::string patch = "cd '" + dir.path() + "' && patch -s -p0 < fix.diff";
        EXPECT_EQ(std::system(patch.c_str()), 0) << diff.out;
        EXPECT_EQ(read_file(dir.file("my screens.scr")), fixed) << "patch gives another file";
        // The copy has a plain name, so that its target is known to be FIXED.VSF.
        std::filesystem::copy_file(dir.file("my screens.scr"), dir.file("fixed.scr"),
                                   std::filesystem::copy_options::overwrite_existing);
        ASSERT_EQ(run_velpanel(dir.path(), {"fixed.scr"}).status, 0);
        EXPECT_EQ(read_file(dir.file("FIXED.VSF")), by_hand_target);
        // The file now holds the mended bytes, and fixing it once more must find nothing to
        // change.
        EXPECT_EQ(run_vsf(dir.path(), {"lint", "--fix", "--diff", "my screens.scr"}).out, "");
    }
}

// Fixing is all or nothing: the first and last files also have trailing blanks that --fix could
// remove, but the error beside them keeps the whole file as it was.
TEST(VsfLintCommand, FixRefusesWhereAnErrorRemains) {
    ScratchDir dir;
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"!A,0\r\n-\r\nx  \r\n", "not fixed: --fix cannot mend the errors above"},
        {"!A,1\n-\nPrice: 12 €, ╔═╗\n", "not fixed: U+20AC € at 3:11 has no code page 437 byte"},
        {"!A,3\r\n-\r\nx \r\n", "not fixed: --fix cannot mend the errors above"},
    };
    for (const auto& [bytes, message] : cases) {
        write_file(dir.file("t.scr"), bytes);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"lint", "--fix", "t.scr"},
              std::vector<std::string>{"lint", "--fix", "--diff", "t.scr"}}) {
            CommandResult run = run_vsf(dir.path(), args);
            EXPECT_EQ(run.status, 1) << bytes;
            EXPECT_EQ(run.err, "vsf: t.scr: " + message + "\n");
            EXPECT_EQ(read_file(dir.file("t.scr")), bytes);
        }
    }
    // The one entry is t.scr itself; anything more would be a file that a refused run left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
        << "a scratch file was left";
}

}  // namespace
