// vsf render as a user meets it: where the page goes, what a failure leaves behind, the text
// form that git compares, and the statuses.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/process_run.h"
#include "support/vsf_fixture.h"

namespace {

using namespace testing_vsf;
using namespace test_support;
using test_support::ScratchDir;

// Tests run vsf inside a scratch directory, so the example files are named from the source
// directory instead of relative to the run.
const std::string examples = std::string(VELPANEL_SOURCE_DIR) + "/examples";

std::vector<std::string> entries(const ScratchDir& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives entries in no set order, so the names are sorted before a test
    // compares them with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(VsfRender, OutputReplacesTheFileOnlyWhenComplete) {
    ScratchDir dir;
    dir.write("page.html", "old page");
    // The input does not exist but the target does: the failed run must leave the bytes of the old
    // page untouched.
    CommandResult failed = run_vsf(dir.path(), {"render", "missing.scr", "-o", "page.html"});
    EXPECT_EQ(failed.status, 2);
    EXPECT_EQ(failed.err, "vsf: missing.scr: No such file or directory\n");
    EXPECT_EQ(dir.read("page.html"), "old page");

    CommandResult written =
        run_vsf(dir.path(), {"render", examples + "/box.scr", "-o", "page.html"});
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(written.out, "");
    // Without -o the same page goes to standard output, which gives the reference bytes for the
    // file just written.
    CommandResult to_stdout = run_vsf(dir.path(), {"render", examples + "/box.scr"});
    EXPECT_EQ(dir.read("page.html"), to_stdout.out);
    // A search backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(to_stdout.out.rfind("<!DOCTYPE html>\n", 0), 0u);
    // No file of its own left beside it.
    EXPECT_EQ(entries(dir), std::vector<std::string>{"page.html"});

    // Every write to /dev/full fails for lack of space, which exercises an error after the target
    // has been opened.
    CommandResult full = run_vsf(dir.path(), {"render", examples + "/box.scr", "-o", "/dev/full"});
    EXPECT_EQ(full.status, 2);
    EXPECT_EQ(full.err, "vsf: /dev/full: No space left on device\n");
    // The device must still be a device afterwards, not an ordinary file put in its place.
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));

    CommandResult no_dir =
        run_vsf(dir.path(), {"render", examples + "/box.scr", "-o", "none/page.html"});
    EXPECT_EQ(no_dir.status, 2);
    EXPECT_EQ(no_dir.err, "vsf: none/page.html: No such file or directory\n");
}

TEST(VsfRender, TextFormIsTheSameForAScreenFileAndItsVsf) {
    ScratchDir dir;
    CommandResult scr =
        run_vsf(dir.path(), {"render", "--text", examples + "/box.scr"}, {{"LANG", "C.UTF-8"}});
    CommandResult vsf =
        run_vsf(dir.path(), {"render", "--text", examples + "/BOX.VSF"}, {{"LANG", "C.UTF-8"}});
    // Neither status is negative after a finished run, so the sum is 0 only when both runs
    // succeeded.
    ASSERT_EQ(scr.status + vsf.status, 0) << scr.err << vsf.err;
    EXPECT_EQ(scr.out, vsf.out);
    // The inner find gives the first newline and the outer one the second; adding 1 keeps that
    // newline, so the first two lines are compared.
    EXPECT_EQ(scr.out.substr(0, scr.out.find('\n', scr.out.find('\n') + 1) + 1),
              "== screen 1 (MAIN): !MAIN,7 Boxed main menu\n╔════════════════════════════╗\n");

    // UTF-8 in any locale: in ASCII the two boxes would look alike to git.
    dir.write("small.scr", joined({"!ONE,1 first", "!,2", "--", "a  ", "--", "\xC9", "\xDA"}));
    CommandResult small = run_vsf(dir.path(), {"render", "--text", "small.scr"}, {{"LC_ALL", "C"}});
    // Bytes C9 and DA come out as two different UTF-8 box corners although LC_ALL is C. The blanks
    // after "a" are dropped, and a screen without a name shows empty parentheses.
    EXPECT_EQ(small.out, "== screen 1 (ONE): !ONE,1 first\na\n== screen 2 (): !,2\n╔\n┌\n");
}

TEST(VsfRender, WrongRequestsAreStatusTwo) {
    ScratchDir dir;
    const std::string box = examples + "/BOX.VSF";
    // Each case pairs the arguments with the exact text expected on standard error.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"render", "--svg", box}, "vsf: " + box + ": --svg draws one screen: name it\n"},
        {{"render", box, "nosuch"}, "vsf: " + box + ": no screen nosuch\n"},
        {{"render", box, "3"}, "vsf: " + box + ": no screen 3\n"},
    };
    for (const auto& [args, message] : cases) {
        CommandResult run = run_vsf(dir.path(), args);
        EXPECT_EQ(run.status, 2) << message;
        EXPECT_EQ(run.err, message);
        EXPECT_EQ(run.out, "");
    }
    CommandResult both = run_vsf(dir.path(), {"render", "--svg", "--text", box, "1"});
    EXPECT_EQ(both.status, 2);
    // The screen is asked for in lower case and found as HELP, so names match whatever their case.
    CommandResult one = run_vsf(dir.path(), {"render", "--svg", box, "help"});
    EXPECT_EQ(one.status, 0);
    EXPECT_NE(one.out.find("screen 2 (HELP)</title>"), std::string::npos);
}

}  // namespace
