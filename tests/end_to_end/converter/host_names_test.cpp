// Conversions under host names that are no DOS names: working directories of any name, entries
// that share a shaped form, and sources reached by their generated names.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/process_run.h"

namespace {

using namespace test_support;
namespace fs = std::filesystem;

// The bundled sample and the target it converts to.
const std::string sample_source = read_file(VELPANEL_SOURCE_DIR "/examples/menu.scr");
const std::string sample_target = read_file(VELPANEL_SOURCE_DIR "/examples/MENU.VSF");

// The target and the output of converting the sample as menu.scr in `directory`.
RunResult convert_sample(const std::string& directory, std::string& target) {
    fs::create_directories(directory);
    write_file(directory + "/menu.scr", sample_source);
    RunResult run = run_velpanel(directory, {"menu.scr"});
    target = read_file(directory + "/MENU.VSF");
    return run;
}

TEST(HostNames, ConvertsFromWorkingDirectoriesOfAnyName) {
    ScratchDir dir;
    std::string plain_target;
    RunResult plain = convert_sample(dir.file("plain"), plain_target);
    ASSERT_EQ(plain.status, 0) << plain.output;
    ASSERT_EQ(plain_target, sample_target);
    for (std::string name :
         {".config/sub", "a.b.c", "x+y", "a[1]", "release-2024.final", "with space",
          "\u00DCn\u00EFcode", "semi;colon", "eq=sign", "comma,dir"}) {
        SCOPED_TRACE(name);
        std::string target;
        RunResult run = convert_sample(dir.file(name), target);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(target, plain_target);
        EXPECT_EQ(list_dir(dir.file(name)), (std::vector<std::string>{"MENU.VSF", "menu.scr"}));
    }
}

TEST(HostNames, EntriesThatShapeAlikeAreNeverTakenForEachOther) {
    ScratchDir dir;
    for (std::string name : {"screenfilesA", "screenfilesB"}) {
        fs::create_directories(dir.file(name));
        write_file(dir.file(name + "/menu.scr"), sample_source);
    }
    // The shaped form, as DOS reads it (a name that is no Linux path).
    RunResult shaped = run_velpanel(dir.path(), {"SCREENFILESB\\MENU.SCR"});
    EXPECT_NE(shaped.status, 0);
    EXPECT_NE(shaped.output.find("\r\nPath not found in line 21 "), std::string::npos)
        << shaped.output;
    EXPECT_EQ(list_dir(dir.file("screenfilesA")), std::vector<std::string>{"menu.scr"});

    RunResult generated = run_velpanel(dir.path(), {"SCREEN~2\\MENU.SCR"});
    EXPECT_EQ(generated.status, 0) << generated.output;
    EXPECT_EQ(list_dir(dir.file("screenfilesA")), std::vector<std::string>{"menu.scr"});
    EXPECT_EQ(list_dir(dir.file("screenfilesB")),
              (std::vector<std::string>{"MENU.VSF", "menu.scr"}));
}

TEST(HostNames, SourceReachedByItsGeneratedNameGetsItsTargetBeside) {
    ScratchDir dir;
    write_file(dir.file("menu.v2.scr"), sample_source);
    RunResult run = run_velpanel(dir.path(), {"MENUV2~1.SCR"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{"MENUV2~1.VSF", "menu.v2.scr"}));
    EXPECT_EQ(read_file(dir.file("MENUV2~1.VSF")), sample_target);
}

}  // namespace
