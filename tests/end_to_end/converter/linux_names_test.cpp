// Names as a Linux shell gives them: an argument that is the path of an existing file the DOS
// reading misses is converted by the file's DOS name, and the prompt tells the name to type.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/process_run.h"
#include "textio/files/dos_host.h"

namespace {

using namespace test_support;
namespace fs = std::filesystem;

const std::string sample_source = read_file(VELPANEL_SOURCE_DIR "/examples/menu.scr");
const std::string sample_target = read_file(VELPANEL_SOURCE_DIR "/examples/MENU.VSF");
const std::string other_source = "!OTHER,1\r\n--\r\nanother file\r\n";
const std::string not_found = "\r\n-->  File specified does not exist.  Please try again.\r\n";

// The sample under ordinary Linux names, and an upper-case MENU.SCR that is another file.
void make_files(const std::string& dir) {
    fs::create_directory(dir + "/sub");
    fs::create_directory(dir + "/other");
    for (const char* name : {"customers.scr", "sub/customers.scr", "main menu.scr", "menu.scr",
                             "other/menu.scr", "a\u00e9\u00e9\u00e9\u00e91234.scr"}) {
        write_file(dir + "/" + name, sample_source);
    }
    write_file(dir + "/other/MENU.SCR", other_source);
}

struct ArgumentCase {
    const char* what;
    std::string run_in;    // below the scratch directory
    std::string argument;  // "@" stands for the scratch directory's path
    std::string attempted;
    std::string target;  // below the scratch directory, the sample's target; empty: none made
};

TEST(LinuxNames, ArgumentsAreTakenByTheDosNameOfTheFileTheyName) {
    const std::vector<ArgumentCase> cases = {
        {"a DOS name as it stands", "", "menu.scr", "MENU.SCR", "MENU.VSF"},
        {"a long name", "", "customers.scr", "CUSTOM~1.SCR", "CUSTOM~1.VSF"},
        {"relative with a dot", "", "./customers.scr", "CUSTOM~1.SCR", "CUSTOM~1.VSF"},
        {"in a subdirectory", "", "sub/customers.scr", "SUB\\CUSTOM~1.SCR", "sub/CUSTOM~1.VSF"},
        {"up and across", "sub", "../customers.scr", "..\\CUSTOM~1.SCR", "CUSTOM~1.VSF"},
        {"with a blank", "", "main menu.scr", "MAINME~1.SCR", "MAINME~1.VSF"},
        {"absolute", "", "@/sub/customers.scr", "@\\SUB\\CUSTOM~1.SCR", "sub/CUSTOM~1.VSF"},
        {"its DOS reading reaches another file", "other", "menu.scr", "MENU~1.SCR",
         "other/MENU~1.VSF"},
        {"only in DOS form", "", "CUSTOM~1.SCR", "CUSTOM~1.SCR", "CUSTOM~1.VSF"},
        {"never half a character", "", "a\u00e9\u00e9\u00e9\u00e91234.scr", "A\u00e9\u00e9~1.SCR",
         "A\u00e9\u00e9~1.VSF"},
        {"missing", "", "nothere.scr", "NOTHERE.SCR", ""},
    };
    for (const ArgumentCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir scratch;
        make_files(scratch.path());
        std::string dos_dir = *textio::dos_name_of_host_path(scratch.path());
        auto at_dir = [](std::string text, const std::string& dir) {
            if (text.front() == '@') text.replace(0, 1, dir);
            return text;
        };
        std::string dir = scratch.path() + (c.run_in.empty() ? "" : "/" + c.run_in);
        RunResult run = run_velpanel(dir, {at_dir(c.argument, scratch.path())});
        std::string attempted =
            "\r\nAttempting to convert " + at_dir(c.attempted, dos_dir) + "\r\n";
        EXPECT_NE(run.output.find(attempted), std::string::npos) << run.output;
        if (c.target.empty()) {
            EXPECT_EQ(run.status, 2);
            EXPECT_NE(run.output.find(attempted + not_found + "\r\n"), std::string::npos)
                << run.output;
            continue;
        }
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(read_file(scratch.file(c.target)), sample_target);
    }
}

TEST(LinuxNames, ThePromptTellsTheDosNameOfALinuxPath) {
    ScratchDir scratch;
    make_files(scratch.path());
    RunResult run = run_velpanel(scratch.path(), {},
                                 "customers.scr\rsub/customers.scr\rnothere.scr\rCUSTOM~1.SCR\r");
    // The answers are read, not echoed: each prompt line ends right after the prompt.
    const std::string asked = "Enter complete path and name of file to convert? \r\n";
    const std::string expected =
        asked + not_found + "     customers.scr is reached as CUSTOM~1.SCR\r\n\r\n" + asked +
        not_found + "     sub/customers.scr is reached as SUB\\CUSTOM~1.SCR\r\n\r\n" + asked +
        not_found + "\r\n" + asked + "\r\nFile open successful.";
    EXPECT_NE(run.output.find(expected), std::string::npos) << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(read_file(scratch.file("CUSTOM~1.VSF")), sample_target);
}

}  // namespace
