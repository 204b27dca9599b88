// End-to-end conversions of the real binary with redirected streams.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "support/process_run.h"
#include "support/sample_screen.h"

namespace {

using namespace test_support;

// Compared as plain text in most places, but ExhaustedInputAtThePromptIsFatal builds a regular
// expression from it. There the dot of 1.01 matches itself like any other character; a bracket,
// plus or question mark added here would need escaping.
const std::string banner =
    "                   VELLANDOR SCREEN FILE CONVERSION UTILITY\r\n"
    "                                 Version 1.01\r\n"
    "                  Turns screen files into indexed VSF files\r\n"
    "               for programs that read their screens by seeking\r\n"
    "\r\n";

TEST(Conversion, WorkedExampleWithCrLf) {
    ScratchDir dir;
    std::string source = sample_screen();
    write_file(dir.file("menu.scr"), source);
    RunResult run = run_velpanel(dir.path(), {"menu.scr"});
    EXPECT_EQ(run.status, 0);
    std::string target = read_file(dir.file("MENU.VSF"));
    // Offsets count bytes from 1. The rewritten control lines take 16 and 26 bytes with their line
    // ends and the separator 6, so the first block starts after 48 bytes, at 49. Its three lines
    // of 13 bytes and the next separator make 93, so the second starts at 94.
    EXPECT_EQ(target, join({"!MAIN,3,000049", "!HELP,2,000094 Help text", "----", "Main line 1",
                            "Main line 2", "Main line 3", "----", "Help line 1", "Help line 2"},
                           "\r\n"));
    EXPECT_EQ(target.size(), 119u);
    // An offset that counts from 1 becomes a string index by taking off 1: 49 gives 48, and 94
    // gives 93.
    EXPECT_EQ(target.substr(48, 11), "Main line 1");
    EXPECT_EQ(target.substr(93, 11), "Help line 1");
    EXPECT_EQ(run.output,
              banner +
                  "Attempting to convert MENU.SCR\r\n"
                  "\r\n"
                  "File open successful.  Proceeding with conversion.\r\n"
                  "Preprocessing line: 1 Preprocessing line: 2 Preprocessing line: 3 \r\n"
                  "Preprocessing line: 4 Preprocessing line: 5 Preprocessing line: 6 \r\n"
                  "Preprocessing line: 7 Preprocessing line: 8 Preprocessing line: 9 \r\n"
                  "Preprocessing line: 10 \r\n"
                  "Reading line: 1 Reading line: 2 Reading line: 3 Reading line: 4 Reading "
                  "line: 5 \r\n"
                  "Reading line: 6 Reading line: 8 Reading line: 9 \r\n"
                  "Writing line: 1 Writing line: 2 Writing line: 3 Writing line: 4 Writing "
                  "line: 5 \r\n"
                  "Writing line: 6 Writing line: 7 Writing line: 8 Writing line: 9 \r\n"
                  "File conversion complete.\r\n");
    EXPECT_EQ(read_file(dir.file("menu.scr")), source);
    // The work file is gone, and the source keeps its small letters while the target is named in
    // capitals.
    EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{"MENU.VSF", "menu.scr"}));
}

TEST(Conversion, WorkedExampleWithCrTakesCrThroughout) {
    ScratchDir dir;
    // Only the first line's end decides; later CR LF pairs are read as line ends all the same.
    std::vector<std::string> lines = sample_screen_lines();
    // Only the first line ends in a lone CR. With one byte for each line end the offsets shrink:
    // 15 + 25 + 5 = 45 bytes come before the first block, hence 46, and three lines of 12 and a
    // separator of 5 lead to 87.
    std::string source = lines[0] + "\r" + join({lines.begin() + 1, lines.end()}, "\r\n");
    write_file(dir.file("menu.scr"), source);
    RunResult run = run_velpanel(dir.path(), {"menu.scr"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(read_file(dir.file("MENU.VSF")),
              join({"!MAIN,3,000046", "!HELP,2,000087 Help text", "----", "Main line 1",
                    "Main line 2", "Main line 3", "----", "Help line 1", "Help line 2"},
                   "\r"));
}

// One control line, a separator "--", then the block of B1, B2 ... lines.
std::string one_screen_file(const std::string& control_line, int block_lines) {
    std::vector<std::string> lines{control_line, "--"};
    for (int i = 1; i <= block_lines; ++i) lines.push_back("B" + std::to_string(i));
    // One line beyond the last block; the tests expect it to be missing from the target.
    lines.push_back("after the last block");
    return join(lines, "\r\n");
}

struct RewriteCase {
    std::string control_line;
    int block_lines;
    std::string rewritten;
};

TEST(Conversion, RewritesControlLines) {
    // The comma and six digits go in after the plain digits that follow the first comma, while the
    // length is the value of the whole number. So +3 and &H10 get the offset before their sign or
    // prefix, yet still mean 3 and 16 lines. Fractions are rounded, 3.6 to 4 and 2.5 to the even
    // 2, and blanks between digits are skipped, so "1 2" means 12. For "!MAIN,3" the new line
    // takes 16 bytes and the separator 4, which gives offset 21.
    const RewriteCase cases[] = {
        {"!MAIN,3", 3, "!MAIN,3,000021"},
        {"!MAIN,+3", 3, "!MAIN,,000022+3"},
        {"!MAIN,3.6", 4, "!MAIN,3,000023.6"},
        {"!MAIN,2.5", 2, "!MAIN,2,000023.5"},
        {"!MAIN,1 2", 12, "!MAIN,1,000023 2"},
        {"!MAIN,&H10", 16, "!MAIN,,000024&H10"},
        {"!MAIN,3 lines of text", 3, "!MAIN,3,000035 lines of text"},
        {"!MAIN,0003,x", 3, "!MAIN,0003,000026,x"},
        // Blanks before the length are dropped, and the offset counts the line's real growth.
        {"!HELP, 2 Help text", 2, "!HELP,2,000031 Help text"},
        {"!HELP,   2", 2, "!HELP,2,000021"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control_line);
        ScratchDir dir;
        write_file(dir.file("s.scr"), one_screen_file(c.control_line, c.block_lines));
        RunResult run = run_velpanel(dir.path(), {"s.scr"});
        // A failed run ends the test here, since the substr calls below throw when the target is
        // too short.
        ASSERT_EQ(run.status, 0) << run.output;
        std::string target = read_file(dir.file("S.VSF"));
        std::string expected = c.rewritten + "\r\n--\r\n";
        // Exactly `block_lines` lines are expected, so a length read too small or too large shows
        // as a difference.
        for (int i = 1; i <= c.block_lines; ++i) expected += "B" + std::to_string(i) + "\r\n";
        EXPECT_EQ(target, expected);
        // The names in the table have four letters, which puts the first comma at index 5. The
        // search from 6 finds the second one, also where the two stand side by side as in
        // "!MAIN,,000022+3".
        std::size_t offset = std::stoul(c.rewritten.substr(c.rewritten.find(',', 6) + 1, 6));
        // The CR is part of the comparison so that B10 to B16 cannot pass for B1.
        EXPECT_EQ(target.substr(offset - 1, 3), "B1\r");
    }
}

TEST(Conversion, WarnsAboutCarriedLinesLongerThan80) {
    ScratchDir dir;
    std::string long_control = "!A,3," + std::string(100, 'c');
    write_file(dir.file("w.scr"),
               join({long_control, std::string(81, 's'), std::string(80, 'x'),
                     std::string(78, 'y') + "     ", std::string(81, 'z'), std::string(90, 'n')},
                    "\r\n"));
    RunResult run = run_velpanel(dir.path(), {"w.scr"});
    EXPECT_EQ(run.status, 0);
    const std::string warning = "Writing line: 2  ** WARNING: Line longer than 80 chars!\r\n";
    // The separator (line 2) and line 5 are too long; the control line and line 6 are not tested.
    EXPECT_NE(run.output.find(warning), std::string::npos) << run.output;
    // Line 5's progress ends too far right for the warning, which starts a line of its own.
    EXPECT_NE(run.output.find("Writing line: 5 \r\n ** WARNING: Line longer than 80 chars!\r\n"),
              std::string::npos);
    // Exactly two warnings are allowed. With only one, `second` is npos, second + 1 wraps to 0,
    // and the last search finds the first warning again, so that fails as well.
    std::size_t first = run.output.find("WARNING");
    std::size_t second = run.output.find("WARNING", first + 1);
    EXPECT_EQ(run.output.find("WARNING", second + 1), std::string::npos);
}

struct FatalCase {
    std::string name;
    std::string source;
    // What the output must end with, from the line break before the message to the one after it.
    std::string message;
};

// Each control line claims a block of one line; the caller adds the separator and the blocks.
std::string control_lines(int count) {
    std::string lines;
    for (int i = 0; i < count; ++i) lines += "!S" + std::to_string(i) + ",1\r\n";
    return lines;
}

TEST(Conversion, MalformedScreenFilesEndWithFatalConversionErrors) {
    std::string twelve =
        join({"!A,5", "!B,5", "--", "1", "2", "3", "4", "5", "--", "1", "2", "3"}, "\r\n");
    const FatalCase cases[] = {
        {"no control lines", "HELLO\r\n!A,1\r\n--\r\nx\r\n",
         "\r\nReading line: 1 \r\nFATAL ERROR in line 1: No control lines found\r\n"},
        {"missing comma", "!A,1\r\n!B,1\r\n!C\r\n--\r\n",
         "\r\nFATAL ERROR in line 3 : Missing comma in control line\r\n"},
        {"zero length", "!A,1\r\n!B,0\r\n--\r\n",
         "\r\nFATAL ERROR in line 2 : Invalid screen length.\r\n"},
        {"negative length", "!A,-2\r\n--\r\n",
         "\r\nFATAL ERROR in line 1 : Invalid screen length.\r\n"},
        {"no number", "!A,X\r\n--\r\n", "\r\nFATAL ERROR in line 1 : Invalid screen length.\r\n"},
        {"file too short", twelve, "\r\nFATAL ERROR in line 12 : Unexpected end-of-file\r\n"},
        {"ends after the first separator", "!A,2\r\n--\r\n",
         "\r\nFATAL ERROR in line 2 : Unexpected end-of-file\r\n"},
        {"ends after a block", "!A,1\r\n!B,1\r\n--\r\nx\r\n",
         "\r\nFATAL ERROR in line 4 : Unexpected end-of-file\r\n"},
        {"too many control lines", control_lines(1001) + "--\r\n",
         "\r\nFATAL ERROR in line 1001 : Too many control lines.\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        write_file(dir.file("bad.scr"), c.source);
        RunResult run = run_velpanel(dir.path(), {"bad.scr"});
        // Faults in the screen file end with status 1, run-time errors with 2.
        EXPECT_EQ(run.status, 1);
        // Keeps the subtraction below from wrapping around when the output is shorter than the
        // message.
        ASSERT_GE(run.output.size(), c.message.size());
        EXPECT_EQ(run.output.substr(run.output.size() - c.message.size()), c.message) << run.output;
        EXPECT_EQ(read_file(dir.file("BAD.VSF")), "");
        // The target does exist, so the empty text read above comes from an empty file, and the
        // work file has been removed.
        EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{"BAD.VSF", "bad.scr"}));
    }
}

TEST(Conversion, ThousandControlLinesAreAllowed) {
    ScratchDir dir;
    // The most control lines allowed, one fewer than in the "too many control lines" case above.
    // The source has 1000 control lines, a separator and 1000 pairs of block line and separator,
    // 3001 lines in all.
    std::string source = control_lines(1000) + "--\r\n";
    for (int i = 0; i < 1000; ++i) source += "line\r\n--\r\n";
    write_file(dir.file("big.scr"), source);
    RunResult run = run_velpanel(dir.path(), {"big.scr"});
    EXPECT_EQ(run.status, 0) << run.output.substr(run.output.size() - 200);
}

TEST(Conversion, LineNumbersStopAt32767) {
    // 32767 lines convert; a 32768th makes the 16-bit line counter overflow.
    std::string source = "!A,32765\r\n--\r\n";
    // The control line and the separator come first, so 32765 block lines make exactly 32767.
    for (int i = 0; i < 32765; ++i) source += "x\r\n";
    ScratchDir dir;
    write_file(dir.file("full.scr"), source);
    // The added line lies beyond the block and would not be carried over, but the preprocessing
    // pass counts the whole file, so it still overflows the counter.
    write_file(dir.file("over.scr"), source + "one too many\r\n");
    RunResult full = run_velpanel(dir.path(), {"full.scr"});
    EXPECT_EQ(full.status, 0);
    EXPECT_NE(full.output.find("Preprocessing line: 32767 \r\n"), std::string::npos);
    // All lines are carried over, and the control line grows by a comma and six digits, 7 bytes.
    EXPECT_EQ(read_file(dir.file("FULL.VSF")).size(), source.size() + 7);
    RunResult over = run_velpanel(dir.path(), {"over.scr"});
    EXPECT_EQ(over.status, 2);
    EXPECT_NE(over.output.find("\r\nOverflow in line 21 of module VELPANEL at address "),
              std::string::npos);
}

struct RuntimeCase {
    std::string name;
    std::string file_name;
    std::string source;
    std::string report;  // the report line up to " at address "
};

TEST(Conversion, RunTimeErrorsEndWithTheFatalReport) {
    std::string huge_block = "!A,40\r\n!B,1\r\n--\r\n";
    // Each line takes 30002 bytes, so the first block has 1200080. The second block then starts
    // beyond 999999, the largest offset six digits can hold.
    for (int i = 0; i < 40; ++i) huge_block += std::string(30000, 'h') + "\r\n";
    huge_block += "--\r\nlast\r\n";
    // In the last case the target name made from menu.vsf is that of the source itself, which is
    // already open when the target is to be opened.
    const RuntimeCase cases[] = {
        {"every line a control line", "all.scr", "!A,1\r\n!B,2\r\n",
         "Input past end of file in line 21 of module VELPANEL"},
        {"length beyond 16 bits", "big.scr", "!MAIN,40000\r\n--\r\n",
         "Overflow in line 21 of module VELPANEL"},
        {"offset of seven digits", "huge.scr", huge_block,
         "Illegal function call in line 21 of module VELPANEL"},
        {"empty source", "empty.scr", "", "Input past end of file in line 21 of module VELPANEL"},
        {"source named like its target", "menu.vsf", "!A,1\r\n--\r\nx\r\n",
         "File already open in line 21 of module VELPANEL"},
    };
    // Only the form of the address is fixed, four hexadecimal digits on each side, and the report
    // must be the last thing in the output.
    const std::regex address(" at address [0-9A-F]{4}:[0-9A-F]{4}\r\n$");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        write_file(dir.file(c.file_name), c.source);
        RunResult run = run_velpanel(dir.path(), {c.file_name});
        EXPECT_EQ(run.status, 2);
        std::size_t at = run.output.rfind("\r\n" + c.report + " at address ");
        // Must be fatal, because substr throws when `at` is npos.
        ASSERT_NE(at, std::string::npos) << run.output.substr(run.output.size() - 300);
        EXPECT_TRUE(std::regex_search(run.output.substr(at), address));
        EXPECT_EQ(read_file(dir.file(c.file_name)), c.source) << "the source must stay intact";
    }
}

TEST(Conversion, MissingDirectoryGivesPathNotFound) {
    // Both separators lead to a path. A missing directory ends the run with status 2, unlike a
    // missing file, which brings the prompt back.
    for (std::string name : {"nodir\\menu.scr", "nodir/menu.scr"}) {
        ScratchDir dir;
        RunResult run = run_velpanel(dir.path(), {name});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.output.find("\r\nPath not found in line 21 of module VELPANEL at address "),
                  std::string::npos)
            << run.output;
    }
}

TEST(Conversion, SameCallSiteGivesTheSameAddress) {
    ScratchDir dir;
    // A lone control line makes the scan run past the end of the file, which gives a report with
    // an address in it.
    write_file(dir.file("all.scr"), "!A,1\r\n");
    RunResult first = run_velpanel(dir.path(), {"all.scr"});
    RunResult second = run_velpanel(dir.path(), {"all.scr"});
    // Compares the whole transcripts, address included, so the address may not change from one
    // process to the next.
    EXPECT_EQ(first.output, second.output);
}

TEST(Conversion, EmptySourceLeavesEmptyTargetAndWorkFile) {
    ScratchDir dir;
    write_file(dir.file("empty.scr"), "");
    run_velpanel(dir.path(), {"empty.scr"});
    // A run-time error leaves the work file behind, whereas a fatal conversion error removes it
    // and leaves only the empty target.
    EXPECT_EQ(list_dir(dir.path()),
              (std::vector<std::string>{"EMPTY.VSF", "VELPANEL.TMP", "empty.scr"}));
    EXPECT_EQ(read_file(dir.file("EMPTY.VSF")), "");
}

TEST(Conversion, MissingFileAsksAgainAndTheRetryConverts) {
    ScratchDir dir;
    write_file(dir.file("menu.scr"), sample_screen());
    // The CR ends the typed answer. The file named in the argument does not exist, so the program
    // turns to standard input for another name.
    RunResult run = run_velpanel(dir.path(), {"missing.scr"}, "menu.scr\r");
    EXPECT_EQ(run.status, 0);
    const std::string retry =
        "Attempting to convert MISSING.SCR\r\n"
        "\r\n"
        "-->  File specified does not exist.  Please try again.\r\n"
        "\r\n"
        "Enter complete path and name of file to convert? \r\n"
        "\r\n"
        "File open successful.  Proceeding with conversion.\r\n";
    // Only the start is compared, as the progress of the conversion follows. The answer read from
    // standard input is not echoed, and the second try prints no "Attempting to convert" line.
    EXPECT_EQ(run.output.substr(0, banner.size() + retry.size()), banner + retry);
    EXPECT_EQ(read_file(dir.file("MENU.VSF")).size(), 119u);
}

TEST(Conversion, RetryAfterARefusedTargetNameStartsClean) {
    ScratchDir dir;
    // LONGNAME12 opens as LONGNAME.12, but its target LONGNAME12.VSF is no 8.3 name: 64.
    write_file(dir.file("longname.12"), "!A,1\r\n--\r\nx\r\n");
    write_file(dir.file("menu.scr"), sample_screen());
    // Here the source itself could be opened, yet the refused target brings the same message as a
    // missing file. Nothing opened in the first try may get in the way of the second, which the
    // whole target of 119 bytes shows.
    RunResult run = run_velpanel(dir.path(), {"LONGNAME12"}, "menu.scr\r");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("-->  File specified does not exist.  Please try again."),
              std::string::npos);
    EXPECT_EQ(read_file(dir.file("MENU.VSF")).size(), 119u);
}

TEST(Conversion, EmptyAnswerEndsWithoutTouchingFiles) {
    ScratchDir dir;
    // A lone CR is an empty answer and a normal end with status 0. Input that ends without a CR is
    // an error, as the next test shows.
    RunResult run = run_velpanel(dir.path(), {}, "\r");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, banner + "Enter complete path and name of file to convert? \r\n");
    EXPECT_TRUE(list_dir(dir.path()).empty());
}

TEST(Conversion, ExhaustedInputAtThePromptIsFatal) {
    ScratchDir dir;
    RunResult run = run_velpanel(dir.path(), {}, "");
    EXPECT_EQ(run.status, 2);
    // regex_match takes in the whole output, so nothing may follow the report. The question mark
    // of the prompt is escaped because it has a meaning in the expression.
    EXPECT_TRUE(std::regex_match(
        run.output, std::regex(banner + "Enter complete path and name of file to convert\\? "
                                        "\r\nInput past end of file in line 10 of module "
                                        "VELPANEL at address [0-9A-F]{4}:[0-9A-F]{4}\r\n")))
        << run.output;
}

TEST(Conversion, BreakAtThePrompt) {
    ScratchDir dir;
    // The byte 3 is Ctrl-C. Status 130 is 128 + 2, the shell's way of reporting SIGINT, and the
    // letters typed before it are not shown.
    RunResult run = run_velpanel(dir.path(), {}, "menu\x03");
    EXPECT_EQ(run.status, 130);
    EXPECT_EQ(run.output, banner + "Enter complete path and name of file to convert? *Break*");
}

TEST(Conversion, StaleWorkFileIsRemoved) {
    ScratchDir dir;
    // An old work file must neither stop the run nor mix with its data, and it is gone afterwards.
    write_file(dir.file("VELPANEL.TMP"), "left over from an earlier run");
    write_file(dir.file("menu.scr"), sample_screen());
    RunResult run = run_velpanel(dir.path(), {"menu.scr"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{"MENU.VSF", "menu.scr"}));
}

TEST(Conversion, CtrlZEndsTheSource) {
    ScratchDir dir;
    std::string source = sample_screen();
    // The text after the Ctrl-Z starts like a control line without a comma, which could matter if
    // it were read. Equal targets show that it is not.
    write_file(dir.file("a.scr"), source + "\x1A" + "!junk after the end\r\n");
    write_file(dir.file("b.scr"), source);
    EXPECT_EQ(run_velpanel(dir.path(), {"a.scr"}).status, 0);
    EXPECT_EQ(run_velpanel(dir.path(), {"b.scr"}).status, 0);
    EXPECT_EQ(read_file(dir.file("A.VSF")), read_file(dir.file("B.VSF")));
    // A Ctrl-Z inside a block cuts the file short there.
    write_file(dir.file("c.scr"), "!A,3\r\n--\r\none\r\ntw\x1Ao\r\nthree\r\n");
    RunResult cut = run_velpanel(dir.path(), {"c.scr"});
    EXPECT_EQ(cut.status, 1);
    EXPECT_NE(cut.output.find("FATAL ERROR in line 4 : Unexpected end-of-file"), std::string::npos);
}

TEST(Conversion, LfOnlyFileIsOneLine) {
    ScratchDir dir;
    write_file(dir.file("unix.scr"), "!MAIN,1\n--\nline\n");
    RunResult run = run_velpanel(dir.path(), {"unix.scr"});
    // The one line is a control line, so the scan runs past the end of the file.
    EXPECT_EQ(run.status, 2);
    // The same report as for a file of nothing but control lines.
    EXPECT_NE(run.output.find("Input past end of file in line 21"), std::string::npos);
}

TEST(Conversion, DirectoryPrefixHoldsTargetAndWorkFile) {
    ScratchDir dir;
    // The dot in the directory name must not be taken for the start of the file's extension when
    // the target name is made.
    std::filesystem::create_directories(dir.file("v1.5"));
    write_file(dir.file("v1.5/menu.scr"), sample_screen());
    RunResult run = run_velpanel(dir.path(), {"v1.5/menu.scr"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(read_file(dir.file("v1.5/MENU.VSF")).size(), 119u);
    // The name in capitals with a backslash has to find the directory and file in small letters.
    // It also converts over the target of the first run, and the listing below shows that no
    // second file appears beside it.
    RunResult backslash = run_velpanel(dir.path(), {"V1.5\\MENU.SCR"});
    EXPECT_EQ(backslash.status, 0) << backslash.output;
    EXPECT_EQ(list_dir(dir.file("v1.5")), (std::vector<std::string>{"MENU.VSF", "menu.scr"}));
}

}  // namespace
