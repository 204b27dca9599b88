// The vsf command as a user meets it: statuses, messages, locales and JSON.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "support/process_run.h"
#include "support/vsf_fixture.h"

namespace {

using namespace testing_vsf;
using namespace test_support;
using test_support::read_file;
using test_support::ScratchDir;
using test_support::write_file;

// Runs vsf as a separate process in a scratch directory and checks its exit status, standard
// output and standard error. The inputs are the bundled examples or small files built in the test,
// some with one line spoiled to bring out one message. Status 0 stands for success, 1 for problems
// found in a file and 2 for a wrong command or a file that cannot be read. JSON output is parsed
// before it is compared, so its layout may change but its keys and values may not.
const std::string examples = std::string(VELPANEL_SOURCE_DIR) + "/examples";

TEST(VsfCommand, CheckStatusesAndMessages) {
    ScratchDir dir;
    write_file(dir.file("good.vsf"), joined(sound_lines));
    std::vector<std::string> lines = sound_lines;
    // Leaving out the offset field removes seven bytes, a comma and six digits, ahead of the
    // blocks. ORDERS therefore starts at byte 58 while its own offset still says 65, and one edit
    // gives two problems.
    lines[1] = "!HELP,2";
    write_file(dir.file("bad file.vsf"), joined(lines));

    CommandResult sound = run_vsf(dir.path(), {"check", "good.vsf", examples + "/MENU.VSF"});
    EXPECT_EQ(sound.status, 0);
    EXPECT_EQ(sound.out + sound.err, "");

    CommandResult problem = run_vsf(dir.path(), {"check", "good.vsf", "bad file.vsf"});
    EXPECT_EQ(problem.status, 1);
    EXPECT_EQ(problem.out,
              "bad file.vsf:1: offset 65 of screen 1 (ORDERS) does not point at its first line, "
              "which starts at byte 58\n"
              "bad file.vsf:2: control line without the offset field\n");

    // The first file alone would give 1; the one that cannot be opened raises the status to 2.
    CommandResult unreadable = run_vsf(dir.path(), {"check", "bad file.vsf", "none.vsf"});
    EXPECT_EQ(unreadable.status, 2);
    EXPECT_EQ(unreadable.err, "vsf: none.vsf: No such file or directory\n");
}

TEST(VsfCommand, WrongCommandsGiveStatusTwo) {
    ScratchDir dir;
    // In order: no command, an unknown command, show without its screen, help for an unknown
    // command, and an unknown option.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{},
                                               {"frobnicate"},
                                               {"show", "x.vsf"},
                                               {"help", "frobnicate"},
                                               {"list", "--bogus", "x"}}) {
        CommandResult run = run_vsf(dir.path(), args);
        EXPECT_EQ(run.status, 2) << testing::PrintToString(args);
        // A search from position 0 backwards can match only at the start, so this tests the prefix
        // of the message.
        EXPECT_EQ(run.err.rfind("vsf: ", 0), 0u) << run.err;
    }
    CommandResult help = run_vsf(dir.path(), {"help", "show"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--raw"), std::string::npos);
    EXPECT_EQ(run_vsf(dir.path(), {"--version"}).status, 0);
}

TEST(VsfCommand, ShowFollowsTheLocale) {
    ScratchDir dir;
    const std::string box = examples + "/BOX.VSF";
    // These two runs pick the screen by its name in lower case, the raw one below by its number.
    CommandResult utf8 = run_vsf(dir.path(), {"show", box, "help"}, {{"LANG", "C.UTF-8"}});
    CommandResult ascii = run_vsf(dir.path(), {"show", box, "help"}, {{"LC_ALL", "C"}});
    CommandResult raw = run_vsf(dir.path(), {"show", "--raw", box, "2"}, {{"LANG", "C.UTF-8"}});
    ASSERT_EQ(utf8.status + ascii.status + raw.status, 0) << utf8.err << ascii.err << raw.err;
    std::string top = "╔";
    // Two corners and 28 bars make 30 characters. The C locale line is 30 question marks for that
    // reason: one for each character, not one for each UTF-8 byte.
    for (int i = 0; i < 28; ++i) top += "═";
    EXPECT_EQ(utf8.out.substr(0, utf8.out.find('\n')), top + "╗");
    EXPECT_EQ(ascii.out.substr(0, ascii.out.find('\n')), std::string(30, '?'));
    // With --raw the code page 437 bytes come through unchanged, even under a UTF-8 locale.
    EXPECT_EQ(raw.out.substr(0, 3), "\xC9\xCD\xCD");
    // The bundled sample is plain ASCII: it shows the same in either locale.
    CommandResult menu_utf8 =
        run_vsf(dir.path(), {"show", examples + "/MENU.VSF", "main"}, {{"LANG", "en_US.UTF-8"}});
    CommandResult menu_c = run_vsf(dir.path(), {"show", examples + "/MENU.VSF", "main"});
    EXPECT_EQ(menu_utf8.out, menu_c.out);
    EXPECT_EQ(menu_c.out,
              "          VELLANDOR ACCOUNTS\n    1  Ledger\n    2  Reports\n    3  Quit\n");
}

TEST(VsfCommand, ListAsJsonIsValidUtf8) {
    ScratchDir dir;
    write_file(dir.file("t.vsf"),
               "!\xC9"
               "BOX,1,000023 \xCD\xCD\r\n-\r\nx\r\n");
    CommandResult run = run_vsf(dir.path(), {"list", "--json", "t.vsf"});
    ASSERT_EQ(run.status, 0) << run.err;
    nlohmann::json list = nlohmann::json::parse(run.out);
    EXPECT_EQ(list["file"], "t.vsf");
    EXPECT_EQ(list["line_end"], "CRLF");
    ASSERT_EQ(list["screens"].size(), 1u);
    EXPECT_EQ(list["screens"][0]["number"], 1);
    EXPECT_EQ(list["screens"][0]["name"], "╔BOX");
    EXPECT_EQ(list["screens"][0]["lines"], 1);
    EXPECT_EQ(list["screens"][0]["offset"], 23);
    // The control line is shown as a screen file would have it: decoded to UTF-8 and without the
    // offset field.
    EXPECT_EQ(list["screens"][0]["control_line"], "!╔BOX,1 ══");
}

TEST(VsfCommand, ExtractWritesTheScreenFileButNotOverItsInput) {
    ScratchDir dir;
    write_file(dir.file("t.vsf"), joined(sound_lines));
    EXPECT_EQ(run_vsf(dir.path(), {"extract", "t.vsf", "t.scr"}).status, 0);
    // The first two control lines without their offsets: 23 and 9 bytes with CR LF, 32 together.
    EXPECT_EQ(read_file(dir.file("t.scr")).substr(0, 32), "!ORDERS,2 Order entry\r\n!HELP,2\r\n");
    EXPECT_EQ(run_vsf(dir.path(), {"extract", "t.vsf"}).out, read_file(dir.file("t.scr")));
    // The same file under another spelling, so comparing the two arguments as text would not be
    // enough to refuse it.
    CommandResult over = run_vsf(dir.path(), {"extract", "t.vsf", "./t.vsf"});
    EXPECT_EQ(over.status, 2);
    EXPECT_EQ(read_file(dir.file("t.vsf")), joined(sound_lines));
}

}  // namespace

namespace {

// The printed name goes to velpanel unchanged, so this fails if the two programs disagree on how a
// long name is shortened.
TEST(VsfCommand, DosnameIsTheNameVelpanelTakes) {
    ScratchDir dir;
    std::filesystem::create_directory(dir.file("Screens v2.old"));
    write_file(dir.file("Screens v2.old/main menu.scr"), joined({"!A,1", "-", "x"}));
    CommandResult named = run_vsf(dir.path(), {"dosname", "Screens v2.old/main menu.scr"});
    ASSERT_EQ(named.status, 0) << named.err;
    std::string name = named.out.substr(0, named.out.find('\n'));
    EXPECT_EQ(name.substr(0, 3), "C:\\");
    // The space is dropped, six letters are kept and ~1 is added: "Screens v2.old" becomes
    // SCREEN~1.OLD and "main menu.scr" becomes MAINME~1.SCR.
    EXPECT_TRUE(name.ends_with("\\SCREEN~1.OLD\\MAINME~1.SCR")) << name;
    test_support::RunResult run = test_support::run_velpanel(dir.path(), {name});
    EXPECT_EQ(run.status, 0) << run.output;
    // The target takes its base name from the short name, yet lands in the directory with the long
    // one.
    EXPECT_TRUE(test_support::file_exists(dir.file("Screens v2.old/MAINME~1.VSF")));

    CommandResult missing = run_vsf(dir.path(), {"dosname", "none.scr"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err,
              "vsf: none.scr: no DOS name: missing, or its DOS path passes 129 characters\n");
}

}  // namespace

namespace {

TEST(VsfCommand, LintStatusesStrictAndJson) {
    ScratchDir dir;
    // Four text lines match the 4 that "3.6" is read as, so the way the length is written is the
    // one thing to warn about.
    write_file(dir.file("warned.scr"), joined({"!A,3.6", "-", "a", "b", "c", "d"}));
    write_file(dir.file("broken.scr"), joined({"!A,0", "-", "x"}));
    CommandResult warned = run_vsf(dir.path(), {"lint", "warned.scr"});
    EXPECT_EQ(warned.status, 0);
    EXPECT_EQ(warned.out,
              "warned.scr:1:4: warning: length \"3.6\" declares 4 lines (write the number of "
              "lines as plain digits) [VSF202]\n"
              " 1 | !A,3.6\n"
              "   |    ^\n");
    // The gcc format gives the message line alone, without the quoted source line and the caret.
    EXPECT_EQ(run_vsf(dir.path(), {"lint", "--format=gcc", "warned.scr"}).out,
              "warned.scr:1:4: warning: length \"3.6\" declares 4 lines (write the number of "
              "lines as plain digits) [VSF202]\n");
    // The same warning that passed with status 0 above counts as a failure under --strict.
    EXPECT_EQ(run_vsf(dir.path(), {"lint", "--strict", "warned.scr"}).status, 1);
    EXPECT_EQ(run_vsf(dir.path(), {"lint", "warned.scr", "none.scr"}).status, 2);

    // One file has a warning and the other an error; the error makes the status 1 without
    // --strict. Findings follow the order of the arguments.
    CommandResult json = run_vsf(dir.path(), {"lint", "--json", "warned.scr", "broken.scr"});
    EXPECT_EQ(json.status, 1);
    CommandResult format =
        run_vsf(dir.path(), {"lint", "--format=json", "warned.scr", "broken.scr"});
    EXPECT_EQ(format.out, json.out);
    EXPECT_EQ(format.status, 1);
    nlohmann::json findings = nlohmann::json::parse(json.out);
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[1]["file"], "broken.scr");
    EXPECT_EQ(findings[1]["line"], 1);
    EXPECT_EQ(findings[1]["severity"], "error");
    EXPECT_EQ(findings[1]["message"], "declared length 0 is below 1 (length text \"0\")");
    EXPECT_TRUE(findings[1]["hint"].is_null());
    EXPECT_EQ(findings[1]["code"], "VSF104");
    // Columns count from 1, and "!A," fills the first three.
    EXPECT_EQ(findings[1]["column"], 4);
}

TEST(VsfCommand, LintTellsHowVelpanelReachesALongName) {
    ScratchDir dir;
    // "customers" has nine letters, one more than a DOS base name holds. The contents are sound,
    // so the name is the sole cause of the warning.
    write_file(dir.file("customers.scr"), joined({"!A,1", "-", "a"}));
    CommandResult long_name = run_vsf(dir.path(), {"lint", "customers.scr"});
    EXPECT_EQ(long_name.status, 0);
    EXPECT_EQ(long_name.out,
              "customers.scr: warning: reached as CUSTOM~1.SCR; writes CUSTOM~1.VSF (the target "
              "is named after the DOS name, not the Linux one) [VSF301]\n");
    EXPECT_EQ(run_vsf(dir.path(), {"lint", "--strict", "customers.scr"}).status, 1);
}

}  // namespace
