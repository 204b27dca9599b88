// Every command under the faults a user meets: a full disk, special files, empty and random
// files, a truncated VSF, an edited offset, an output that is the input. Status 0 only when all
// was written and all read was whole; 1 for a file's problems; 2 for trouble, with the reason.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>

#include "support/process_run.h"
#include "support/vsf_fixture.h"
#include "vsf/version.h"

namespace {

using namespace testing_vsf;
using namespace test_support;
using test_support::file_exists;
using test_support::list_dir;
using test_support::read_file;
using test_support::ScratchDir;
using test_support::write_file;

// Runs the vsf commands against damaged, special and unwritable files and checks the exact message
// and status of each run. Files builds a fresh directory with one sample for each kind of fault,
// and expect_cases runs a table of command lines in it. Tests that need more than status and
// standard error, such as the output text, JSON or the state of the directory afterwards, call
// run_vsf or run_vsf_with themselves. After runs that must not touch their input or output, the
// files are read again and compared with their earlier contents.
const std::string examples = std::string(VELPANEL_SOURCE_DIR) + "/examples";

// The files every case may name, in a directory of their own.
class Files {
  public:
    // Apart from the empty and the random file, each faulty VSF is MENU.VSF with a single change,
    // so a message can be traced to one cause. The expected line numbers and offsets in the tests
    // depend on the bundled MENU.VSF and have to follow it when it changes.
    Files() {
        menu = read_file(examples + "/MENU.VSF");
        write_file(dir.file("MENU.VSF"), menu);
        std::string screens = read_file(examples + "/menu.scr");
        write_file(dir.file("menu.scr"), screens);
        // The replacement changes screens itself, so menu.scr has to be written before this line.
        // Both words have six letters, so the copy differs in text but not in length.
        write_file(dir.file("changed.scr"), screens.replace(screens.find("Ledger"), 6, "Budget"));
        write_file(dir.file("empty.vsf"), "");
        // A fixed seed gives the same bytes on every run, as the standard defines the output of
        // mt19937 exactly.
        std::mt19937 random(22);
        std::string noise(512, '\0');
        for (char& c : noise) c = static_cast<char>(random() % 256);
        // Rules out a "!" in first place by chance, which would lead to a different message.
        noise[0] = 'x';
        write_file(dir.file("random.vsf"), noise);
        write_file(dir.file("truncated.vsf"), menu.substr(0, 300));
        std::string edited = menu;
        // Four bytes beyond the start of screen 2, so the offset leads into the middle of a line.
        // The field keeps its six digits, so no other block moves.
        edited.replace(edited.find("000166"), 6, "000170");
        write_file(dir.file("edited.vsf"), edited);
        write_file(dir.file("extra.vsf"), menu + "tail\r\n");
        std::string lf = menu;
        std::erase(lf, '\r');
        write_file(dir.file("lf.vsf"), lf);
        ::mkfifo(dir.file("fifo").c_str(), 0600);
        std::filesystem::create_directory(dir.file("dir"));
    }
    ScratchDir dir;
    // The bytes of MENU.VSF as first written, kept to check later that a command left the file
    // alone.
    std::string menu;
};

// One command line with the status and message it must give. Standard output is not part of a
// case, so a test that cares about it has to make its own run.
struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;  ///< standard error exactly
};

// Runs the cases in order in one shared directory, so a file written by one case is seen by the
// next. Standard input is /dev/null, and out names where standard output goes, such as /dev/full.
// The checks are EXPECT, not ASSERT: a failing case is reported with its arguments and the others
// still run.
void expect_cases(const Files& files, const std::vector<Case>& cases, const std::string& out = "") {
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        CommandResult run = run_vsf_with(files.dir.path(), c.args, "/dev/null", out);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
    }
}

TEST(VsfTrouble, AFullDiskIsAWriteErrorForEveryCommand) {
    Files files;
    const std::string full = "vsf: write error: No space left on device\n";
    // Writing to /dev/full fails with "No space left on device". lint gives status 1 for
    // random.vsf when its output can be written, so its case here also shows that a failed write
    // outranks the problems found.
    expect_cases(files,
                 {{{"list", "MENU.VSF"}, 2, full},
                  {{"list", "--json", "MENU.VSF"}, 2, full},
                  {{"check", "-v", "MENU.VSF"}, 2, full},
                  {{"show", "MENU.VSF", "main"}, 2, full},
                  {{"show", "--raw", "MENU.VSF", "2"}, 2, full},
                  {{"extract", "MENU.VSF"}, 2, full},
                  {{"extract", "MENU.VSF", "-"}, 2, full},
                  {{"lint", "menu.scr", "random.vsf"}, 2, full},
                  {{"lint", "--json", "menu.scr"}, 2, full},
                  {{"dosname", "menu.scr"}, 2, full},
                  {{"render", "menu.scr"}, 2, full},
                  {{"render", "--text", "MENU.VSF"}, 2, full},
                  {{"diff", "MENU.VSF", "changed.scr"}, 2, full},
                  {{"help"}, 2, full},
                  {{"list", "--help"}, 2, full}},
                 "/dev/full");
    // A file written whole: the output's own failure is what counts.
    EXPECT_EQ(read_file(files.dir.file("MENU.VSF")), files.menu);
}

// Opening a FIFO that has no writer blocks, so a command that opened it before looking at its type
// would hang here instead of failing.
TEST(VsfTrouble, SpecialFilesAreRefusedBeforeAnyRead) {
    Files files;
    // The loop variable is a std::string, not a char pointer, because the message below is joined
    // with +.
    for (const std::string name : {"fifo", "dir"}) {
        const std::string refused = "vsf: " + name + ": not a regular file\n";
        // In the diff case the sound file comes first, so the second argument has to be checked as
        // well.
        expect_cases(files, {{{"list", name}, 2, refused},
                             {{"check", name}, 2, refused},
                             {{"show", name, "1"}, 2, refused},
                             {{"extract", name, "out.scr"}, 2, refused},
                             {{"lint", name}, 2, refused},
                             {{"render", name}, 2, refused},
                             {{"diff", "MENU.VSF", name}, 2, refused}});
    }
    EXPECT_FALSE(file_exists(files.dir.file("out.scr")));
}

TEST(VsfTrouble, FilesThatAreNoSoundVsfFailEveryCommand) {
    Files files;
    const std::string empty = "vsf: empty.vsf: not a VSF file: it is empty\n";
    const std::string noise =
        "vsf: random.vsf: not a VSF file: its first line does not begin with \"!\"\n";
    const std::string edited =
        "vsf: edited.vsf: screen 2's offset 000170 is not the start of a line\n";
    const std::string nothing_written =
        ": damaged: nothing written (--force writes what can be saved)\n";
    expect_cases(
        files,
        {{{"list", "empty.vsf"}, 1, empty},
         {{"show", "empty.vsf", "1"}, 1, empty},
         {{"list", "random.vsf"}, 1, noise},
         {{"show", "random.vsf", "1"}, 1, noise},
         {{"list", "edited.vsf"}, 1, edited},
         {{"show", "edited.vsf", "2"}, 1, edited},
         {{"show", "--raw", "edited.vsf", "help"}, 1, edited},
         {{"extract", "empty.vsf", "out.scr"},
          1,
          "vsf: empty.vsf:1: no control lines\nvsf: empty.vsf" + nothing_written},
         {{"extract", "truncated.vsf", "out.scr"},
          1,
          "vsf: truncated.vsf:2: screen 2 (HELP) declares 3 lines; the file ends after 2\n"
          "vsf: truncated.vsf:11: last line without a line terminator\n"
          "vsf: truncated.vsf" +
              nothing_written},
         {{"list", "truncated.vsf"},
          1,
          "vsf: truncated.vsf: screen 3's offset 000353 is past the end of the file\n"},
         {{"list", "lf.vsf"},
          1,
          "vsf: lf.vsf: not a VSF file: its lines end in LF alone, not in CR LF (unix2dos FILE "
          "mends it)\n"},
         // A sound index: the table comes, and the problems after it.
         {{"list", "extra.vsf"}, 1, "vsf: extra.vsf:16: lines after the last screen\n"},
         {{"show", "extra.vsf", "about"}, 1, "vsf: extra.vsf:16: lines after the last screen\n"}});
    // Status 1 does not mean empty output: the index is sound, so the table is still printed.
    EXPECT_NE(run_vsf(files.dir.path(), {"list", "extra.vsf"}).out.find("ABOUT"),
              std::string::npos);
    // Two cases above named out.scr as their output, and neither may leave even an empty file.
    EXPECT_FALSE(file_exists(files.dir.file("out.scr")));
    CommandResult check = run_vsf(files.dir.path(), {"check", "random.vsf", "edited.vsf"});
    EXPECT_EQ(check.status, 1);
    // check prints the offset as a number, 170, where list quotes the field as written, 000170.
    EXPECT_NE(check.out.find("edited.vsf:2: offset 170 of screen 2 (HELP)"), std::string::npos)
        << check.out;
    EXPECT_EQ(run_vsf(files.dir.path(), {"check", "lf.vsf"}).out,
              "lf.vsf:1: the lines end in LF alone, not in CR LF, so the whole file reads as one "
              "line (give it CR LF line ends: unix2dos FILE)\n");
    // Three files but two entries: the sound one adds nothing. edited.vsf alone would give 1, and
    // the FIFO raises the status to 2.
    CommandResult json =
        run_vsf(files.dir.path(), {"check", "--json", "MENU.VSF", "edited.vsf", "fifo"});
    EXPECT_EQ(json.status, 2);
    nlohmann::json problems = nlohmann::json::parse(json.out);
    ASSERT_EQ(problems.size(), 2u) << json.out;
    EXPECT_EQ(problems[0]["file"], "edited.vsf");
    EXPECT_EQ(problems[0]["line"], 2);
    // A file that could not be read still gets an entry, with a null line, so a reader of the JSON
    // does not take it for sound.
    EXPECT_EQ(
        problems[1],
        nlohmann::json({{"file", "fifo"}, {"line", nullptr}, {"message", "not a regular file"}}));
    // Nothing from the middle of a line.
    EXPECT_EQ(run_vsf(files.dir.path(), {"show", "edited.vsf", "2"}).out, "");
}

TEST(VsfTrouble, ExtractKeepsTheOldOutputUnlessTheNewOneIsWhole) {
    Files files;
    write_file(files.dir.file("out.scr"), "old");
    ::chmod(files.dir.file("out.scr").c_str(), 0640);
    // Taken after out.scr exists, so that later listings match only if the runs add no file, such
    // as a leftover temporary one.
    std::vector<std::string> before = list_dir(files.dir.path());
    EXPECT_EQ(run_vsf(files.dir.path(), {"extract", "truncated.vsf", "out.scr"}).status, 1);
    EXPECT_EQ(read_file(files.dir.file("out.scr")), "old");
    EXPECT_EQ(list_dir(files.dir.path()), before);

    // --force writes what can be saved, and still says the file is damaged.
    CommandResult forced =
        run_vsf(files.dir.path(), {"extract", "--force", "truncated.vsf", "out.scr"});
    EXPECT_EQ(forced.status, 1);
    // The length of "!MAIN,4 Main menu", the first control line without its offset field.
    EXPECT_EQ(read_file(files.dir.file("out.scr")).substr(0, 17), "!MAIN,4 Main menu");

    CommandResult whole = run_vsf(files.dir.path(), {"extract", "MENU.VSF", "out.scr"});
    EXPECT_EQ(whole.status, 0) << whole.err;
    // "-" sends the result to standard output, which must be the same bytes as the file.
    EXPECT_EQ(read_file(files.dir.file("out.scr")),
              run_vsf(files.dir.path(), {"extract", "MENU.VSF", "-"}).out);
    EXPECT_EQ(list_dir(files.dir.path()), before);
    struct stat info {};
    ::stat(files.dir.file("out.scr").c_str(), &info);
    // The mask drops the file type bits. The 0640 set at the start has to outlast two
    // replacements, the forced one and the whole one.
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    // Through a symbolic link the file it leads to is replaced, and the link stays one.
    std::filesystem::create_symlink("out.scr", files.dir.file("link.scr"));
    // Back to known contents, since the file already holds the extracted screens and the last
    // check could not tell a new write from none.
    write_file(files.dir.file("out.scr"), "old");
    EXPECT_EQ(run_vsf(files.dir.path(), {"extract", "MENU.VSF", "link.scr"}).status, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(files.dir.file("link.scr")));
    EXPECT_NE(read_file(files.dir.file("out.scr")), "old");
}

// The input is reached by a hard link, by a symbolic link and by another spelling of its path, so
// the check has to compare the files and not their names.
TEST(VsfTrouble, ExtractRefusesAnOutputThatIsOrMayBeItsInput) {
    Files files;
    // ASSERT, because without the link hard.vsf would be an ordinary new output and its case would
    // mean nothing.
    ASSERT_EQ(::link(files.dir.file("MENU.VSF").c_str(), files.dir.file("hard.vsf").c_str()), 0);
    std::filesystem::create_symlink("MENU.VSF", files.dir.file("soft.vsf"));
    // The last three cases separate two kinds of failure. A path through MENU.VSF gives "Not a
    // directory", which leaves open whether it is the input. A missing directory and an existing
    // one are surely not the input, so those two fail as outputs that cannot be written.
    expect_cases(
        files,
        {{{"extract", "MENU.VSF", "hard.vsf"}, 2, "vsf: hard.vsf: is the file being taken apart\n"},
         {{"extract", "MENU.VSF", "soft.vsf"}, 2, "vsf: soft.vsf: is the file being taken apart\n"},
         {{"extract", "soft.vsf", "./MENU.VSF"},
          2,
          "vsf: ./MENU.VSF: is the file being taken apart\n"},
         // An output that cannot be looked at might be the input.
         {{"extract", "MENU.VSF", "MENU.VSF/out.scr"},
          2,
          "vsf: MENU.VSF/out.scr: cannot be told from the input: Not a directory\n"},
         {{"extract", "MENU.VSF", "none/out.scr"},
          2,
          "vsf: none/out.scr: cannot be written: No such file or directory\n"},
         {{"extract", "MENU.VSF", "dir"}, 2, "vsf: dir: cannot be written: Is a directory\n"}});
    EXPECT_EQ(read_file(files.dir.file("MENU.VSF")), files.menu);
}

// The third argument of run_vsf_with is the file given as standard input. Messages then say
// <stdin> in place of a file name.
TEST(VsfTrouble, StandardInputForLintAndCheck) {
    Files files;
    CommandResult sound =
        run_vsf_with(files.dir.path(), {"check", "-v", "-"}, files.dir.file("MENU.VSF"));
    EXPECT_EQ(sound.status, 0) << sound.err;
    EXPECT_EQ(sound.out, "<stdin>: OK\n");
    CommandResult edited =
        run_vsf_with(files.dir.path(), {"check", "-"}, files.dir.file("edited.vsf"));
    EXPECT_EQ(edited.status, 1);
    EXPECT_EQ(edited.out.rfind("<stdin>:2: offset 170", 0), 0u) << edited.out;
    CommandResult lint =
        run_vsf_with(files.dir.path(), {"lint", "-"}, files.dir.file("random.vsf"));
    EXPECT_EQ(lint.status, 1);
    EXPECT_NE(lint.out.find("<stdin>:1:1: error: no control lines"), std::string::npos) << lint.out;
    // A directory can be opened as standard input but not read, so the message comes from the read
    // and differs from the "not a regular file" that a named directory gets.
    CommandResult directory = run_vsf_with(files.dir.path(), {"lint", "-"}, files.dir.file("dir"));
    EXPECT_EQ(directory.status, 2);
    EXPECT_EQ(directory.err, "vsf: <stdin>: cannot be read: Is a directory\n");
}

TEST(VsfTrouble, LintJsonNamesTheFilesItCouldNotRead) {
    Files files;
    CommandResult run =
        run_vsf(files.dir.path(), {"lint", "--json", "menu.scr", "none.scr", "fifo"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "vsf: none.scr: No such file or directory\nvsf: fifo: not a regular file\n");
    nlohmann::json findings = nlohmann::json::parse(run.out);
    // Four findings for menu.scr, then one for each file that could not be read, in argument
    // order.
    ASSERT_EQ(findings.size(), 6u) << run.out;
    EXPECT_EQ(findings[0]["file"], "menu.scr");
    // The entry has the same keys as an ordinary finding, with null where there is no place, code
    // or hint to give. The reason also goes to standard error, as checked above.
    EXPECT_EQ(findings[4], nlohmann::json({{"file", "none.scr"},
                                           {"line", nullptr},
                                           {"column", nullptr},
                                           {"severity", "error"},
                                           {"code", nullptr},
                                           {"message", "No such file or directory"},
                                           {"hint", nullptr}}));
    EXPECT_EQ(findings[5]["file"], "fifo");
    EXPECT_EQ(findings[5]["message"], "not a regular file");
}

TEST(VsfTrouble, TheCommandLine) {
    Files files;
    // A name that begins with a dash would be taken for an option; the last case reaches it by
    // putting "--" first.
    write_file(files.dir.file("-odd.vsf"), files.menu);
    // A near miss such as "lsit" gets a suggestion, while "frobnicate" resembles no command and
    // gets none. A wrong command line ends with a pointer to the help, but a missing screen does
    // not, as the command itself was well formed.
    expect_cases(
        files, {{{"lsit", "MENU.VSF"},
                 2,
                 "vsf: unknown command 'lsit'; did you mean 'list'?\nTry: vsf --help\n"},
                {{"frobnicate"}, 2, "vsf: unknown command 'frobnicate'\nTry: vsf --help\n"},
                {{"list"}, 2, "vsf: FILE is required\nTry: vsf list --help\n"},
                {{"show", "--bogus", "x", "1"},
                 2,
                 "vsf: The following argument was not expected: --bogus\nTry: vsf show --help\n"},
                {{"help", "shwo"},
                 2,
                 "vsf: help: unknown command 'shwo'; did you mean 'show'?\nTry: vsf help --help\n"},
                {{"show", "MENU.VSF", "9"}, 2, "vsf: MENU.VSF: no screen 9\n"},
                {{"check", "--", "-odd.vsf"}, 0, ""}});
    CommandResult help = run_vsf(files.dir.path(), {"help"});
    EXPECT_EQ(help.status, 0);
    for (const char* command : {"list", "check", "show", "extract", "lint", "dosname", "help"}) {
        // The line break, the two spaces and the space after the name tie the match to a command's
        // own line in the list, so the word elsewhere in the help does not count.
        EXPECT_NE(help.out.find("\n  " + std::string(command) + " "), std::string::npos) << command;
    }
    CommandResult help_help = run_vsf(files.dir.path(), {"help", "help"});
    EXPECT_EQ(help_help.status, 0);
    EXPECT_NE(help_help.out.find("vsf help COMMAND"), std::string::npos) << help_help.out;
    EXPECT_NE(run_vsf(files.dir.path(), {"help", "dosname"})
                  .out.find("velpanel 'C:\\HOME\\ME\\MENU.SCR'"),
              std::string::npos);
    CommandResult version = run_vsf(files.dir.path(), {"--version"});
    // The version is joined to its neighbours as adjacent literals, so the macro has to stay a
    // string literal.
    EXPECT_EQ(version.out, "vsf " VSF_VERSION_STRING "\n");
}

}  // namespace
