// The batch recipes of the README's section on converting many files, run as they stand there,
// over sources with DOS names, a long Linux name and a failing one.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/process_run.h"

namespace {

using namespace test_support;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Well-formed screen files that lint finds nothing in, large enough that runs overlap.
std::map<std::string, std::string> clean_files() {
    std::map<std::string, std::string> files;
    for (int k = 1; k <= 6; ++k) {
        std::string text;
        // The lengths run from 2500 lines for F1 to 5000 for F6, so no two targets are alike and a
        // mix-up between runs shows. F6, the longest, has 2 control lines, 2 separators and 10000
        // block lines, which stays below the converter's limit of 32767 lines.
        const int length = 2000 + 500 * k;
        for (int s = 0; s < 2; ++s) {
            text += "!F" + std::to_string(k) + "S" + std::to_string(s) + "," +
                    std::to_string(length) + "\r\n";
        }
        // The blocks must follow in the order of their control lines, each after a separator line
        // of its own.
        for (int s = 0; s < 2; ++s) {
            text += "----\r\n";
            for (int i = 0; i < length; ++i) {
                text += "F" + std::to_string(k) + " screen " + std::to_string(s) + " line " +
                        std::to_string(i) + "\r\n";
            }
        }
        files["F" + std::to_string(k) + ".SCR"] = text;
    }
    return files;
}

// The target a lone run makes of a screen file.
std::string lone_target(const std::string& source) {
    ScratchDir dir;
    // A directory of its own keeps this run apart from the batch under test. The check is EXPECT
    // because gtest's fatal ASSERT needs a function that returns void.
    write_file(dir.file("LONE.SCR"), source);
    RunResult run = run_velpanel(dir.path(), {"LONE.SCR"});
    EXPECT_EQ(run.status, 0) << run.output;
    return read_file(dir.file("LONE.VSF"));
}

// The README's code block of the section on converting many files that holds `marker`.
std::string readme_block(const std::string& fence, const std::string& marker) {
    std::string readme = read_file(std::string(VELPANEL_SOURCE_DIR) + "/README.md");
    // A missing heading gives npos here, the search from npos also finds nothing, and the result
    // is the empty string.
    std::size_t at = readme.find("## Converting many files");
    while ((at = readme.find(fence + "\n", at)) != std::string::npos) {
        // Steps over the fence and its line break to the block's first character. The next search
        // starts there too, and it passes over the closing fence because `fence` carries a
        // language tag.
        at += fence.size() + 1;
        std::string block = readme.substr(at, readme.find("```", at) - at);
        if (block.find(marker) != std::string::npos) return block;
    }
    // No block holds the marker. Each caller asserts on a text it expects in the block, so an
    // empty result fails there and no empty script is run.
    return "";
}

struct ShellRun {
    int status = -1;
    std::string errors;
};

// A script run by sh in `dir`, with velpanel on the PATH as the README assumes it.
ShellRun run_script(const std::string& dir, const std::string& script) {
    // Script, link and error file stay out of `dir`, where a pattern in the recipe could pick them
    // up or a listing could show them.
    ScratchDir scratch;
    write_file(scratch.file("script.sh"), script);
    fs::create_directory(scratch.file("bin"));
    fs::create_symlink(VELPANEL_BINARY, scratch.file("bin/velpanel"));
    std::string bin = scratch.file("bin");
    // LC_ALL=C makes the shell sort file names by byte: capitals come before small letters, and
    // zz-empty.scr before zzz.scr. The paths stand in single quotes, so they may hold blanks but
    // no single quote. Only the standard error of the script goes to the error file.
    std::string command = "cd '" + dir + "' && LC_ALL=C PATH='" + bin + "':\"$PATH\" sh '" +
                          scratch.file("script.sh") + "' 2>'" + scratch.file("errors") + "'";
    int status = std::system(command.c_str());
    // std::system returns a wait status, so the exit code has to be unpacked; a shell ended by a
    // signal gives -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(scratch.file("errors"))};
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(BatchRecipes, ReadmeLoopStopsWithTheFailingRunsStatus) {
    std::string loop = readme_block("```sh", "for f in");
    ASSERT_TRUE(contains(loop, "velpanel")) << loop;
    std::map<std::string, std::string> files = clean_files();
    // Nine letters are too many for a DOS name, so this file is reached as CUSTOM~1.SCR and its
    // target is CUSTOM~1.VSF.
    files["customers.scr"] = files["F1.SCR"];
    files["zz-empty.scr"] = "";          // error 62: status 2
    files["zzz.scr"] = files["F2.SCR"];  // after the failure: never converted
    ScratchDir dir;
    for (const auto& [name, text] : files) write_file(dir.file(name), text);

    ShellRun run = run_script(dir.path(), loop);
    EXPECT_EQ(run.status, 2);
    // The comparison is exact, so it also shows that the runs before the failure added nothing to
    // standard error.
    EXPECT_EQ(run.errors, "zz-empty.scr: status 2, see zz-empty.scr.log\n");
    for (std::string name : {"F1", "F4", "F6"}) {
        EXPECT_EQ(dir.read(name + ".VSF"), lone_target(files[name + ".SCR"])) << name;
    }
    EXPECT_EQ(dir.read("CUSTOM~1.VSF"), lone_target(files["F1.SCR"]));
    EXPECT_TRUE(contains(dir.read("customers.scr.log"), "Attempting to convert CUSTOM~1.SCR\r\n"));
    EXPECT_FALSE(dir.exists("ZZZ.VSF"));

    // Without the failing file the same loop runs to its end over the targets of the first pass,
    // and now reaches zzz.scr.
    fs::remove(dir.file("zz-empty.scr"));
    EXPECT_EQ(run_script(dir.path(), loop).status, 0);
    EXPECT_EQ(dir.read("ZZZ.VSF"), lone_target(files["F2.SCR"]));
}

TEST(BatchRecipes, ReadmeXargsEndsOnlyWhenEveryRunHasEnded) {
    std::string xargs = readme_block("```sh", "xargs");
    ASSERT_TRUE(contains(xargs, "-P 8")) << xargs;
    std::map<std::string, std::string> files = clean_files();
    files["customers.scr"] = files["F3.SCR"];
    files["BAD.SCR"] = "!NO COMMA\r\n----\r\nline\r\n";  // fails first, while the others run
    ScratchDir dir;
    for (const auto& [name, text] : files) write_file(dir.file(name), text);

    // xargs reports 123 when a command ended with a status from 1 to 125, so the status 1 of
    // BAD.SCR does not come through as itself.
    ShellRun run = run_script(dir.path(), xargs);
    // When xargs returns, every run has ended: each target whole, each transcript complete.
    EXPECT_EQ(run.status, 123);
    EXPECT_EQ(run.errors, "BAD.SCR: status 1\n");
    for (const auto& [name, text] : files) {
        // BAD.SCR has no whole target, and the target of customers.scr has another name, checked
        // below.
        if (name == "BAD.SCR" || name == "customers.scr") continue;
        SCOPED_TRACE(name);
        EXPECT_EQ(dir.read(name.substr(0, name.find('.')) + ".VSF"), lone_target(text));
        EXPECT_TRUE(contains(dir.read(name + ".log"), "File conversion complete.\r\n"));
    }
    EXPECT_EQ(dir.read("CUSTOM~1.VSF"), lone_target(files["F3.SCR"]));
    EXPECT_TRUE(contains(dir.read("BAD.SCR.log"), "FATAL ERROR in line 1 : Missing comma"));
    // The runs share one directory, so a work file left by one of them would show here.
    EXPECT_FALSE(dir.exists("VELPANEL.TMP"));
}

struct MakeRun {
    int status = -1;
    std::string output;
};

MakeRun make_in(const std::string& dir, const std::string& arguments) {
    ScratchDir scratch;
    // Variables given on the command line override assignments in the makefile, so the recipe uses
    // the binaries under test. The order of the redirections matters: standard error joins the
    // file that standard output already goes to.
    std::string command = "make -C '" + dir + "' " + arguments + " VELPANEL='" + VELPANEL_BINARY +
                          "' VSF='" + VSF_BINARY + "' >'" + scratch.file("out") + "' 2>&1";
    int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(scratch.file("out"))};
}

TEST(BatchRecipes, ReadmeMakefileWithMakeJ8) {
    std::string makefile = readme_block("```make", "%.VSF: %.SCR");
    ASSERT_TRUE(contains(makefile, "lint --strict")) << makefile;
    std::map<std::string, std::string> files = clean_files();
    std::map<std::string, std::string> targets;
    // Taken before the two bad files are written, so `targets` covers only the clean ones.
    for (const auto& [name, text] : files) targets[name] = lone_target(text);
    ScratchDir scratch;
    // Where users keep their files: a blank and a dot in the folder's name.
    const std::string dir = scratch.file("my sc.v1");
    fs::create_directory(dir);
    write_file(dir + "/Makefile", makefile);
    for (const auto& [name, text] : files) write_file(dir + "/" + name, text);
    write_file(dir + "/BAD.SCR", "!NO COMMA\r\n----\r\nline\r\n");
    write_file(dir + "/CUSTOMERS.SCR", files["F1.SCR"]);

    // lint stops the malformed file and the long name, with the reason, before velpanel runs.
    MakeRun failing = make_in(dir, "-j8 -k");
    // make ends with 2 when a target failed, while -k lets it go on with the others, which are
    // compared below.
    EXPECT_EQ(failing.status, 2);
    EXPECT_TRUE(contains(failing.output, "BAD.SCR:1:1: error: control line without a comma"))
        << failing.output;
    EXPECT_TRUE(contains(failing.output,
                         "CUSTOMERS.SCR: warning: reached as CUSTOM~1.SCR; writes CUSTOM~1.VSF"))
        << failing.output;
    for (const auto& [name, target] : targets) {
        EXPECT_EQ(read_file(dir + "/" + name.substr(0, 2) + ".VSF"), target) << name;
    }
    for (const char* none : {"BAD.VSF", "BAD.LOG", "CUSTOMERS.VSF", "CUSTOM~1.VSF", "VELPANEL.TMP"})
        EXPECT_FALSE(file_exists(dir + "/" + none)) << none;
    // With -q make builds nothing and answers 1 while a target is out of date; the two stopped
    // files still lack theirs.
    EXPECT_EQ(make_in(dir, "-q").status, 1);

    fs::remove(dir + "/BAD.SCR");
    // CUSTOMER has eight letters and fits a DOS name, so lint no longer has a reason to stop it.
    fs::rename(dir + "/CUSTOMERS.SCR", dir + "/CUSTOMER.SCR");
    EXPECT_EQ(make_in(dir, "-j8").status, 0);
    EXPECT_EQ(make_in(dir, "-q").status, 0);
    EXPECT_EQ(read_file(dir + "/CUSTOMER.VSF"), targets["F1.SCR"]);

    // Only a file changed since its target was made is converted again.
    const auto now = fs::file_time_type::clock::now();
    // Each target is now 50 seconds newer than its source, whatever the speed of the runs above.
    // Setting F3.SCR to `now` afterwards makes it alone newer than its target.
    for (const auto& [name, text] : files) {
        fs::last_write_time(dir + "/" + name, now - 100s);
        fs::last_write_time(dir + "/" + name.substr(0, 2) + ".VSF", now - 50s);
    }
    fs::last_write_time(dir + "/F3.SCR", now);
    EXPECT_EQ(make_in(dir, "-j8").status, 0);
    for (const auto& [name, target] : targets) {
        // An untouched target still has the time now - 50s, which is not greater; a remade one has
        // the time of the last make.
        bool remade = fs::last_write_time(dir + "/" + name.substr(0, 2) + ".VSF") > now - 50s;
        EXPECT_EQ(remade, name == "F3.SCR") << name;
        EXPECT_EQ(read_file(dir + "/" + name.substr(0, 2) + ".VSF"), target) << name;
    }
}

}  // namespace
