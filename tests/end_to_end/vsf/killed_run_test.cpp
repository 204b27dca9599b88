// A target whose run was killed (SIGKILL cannot be caught, so nothing empties it) stops at any
// byte; `check` must never take what is left for a whole file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "support/process_run.h"
#include "support/screen_generator.h"
#include "vsf/check.h"

namespace {

using namespace test_support;

// Every call overwrites the same cut.vsf, so the bytes of an earlier cut must not be needed again.
bool sound(const ScratchDir& dir, const std::string& bytes) {
    write_file(dir.file("cut.vsf"), bytes);
    return vsf::check(vsf::File(dir.file("cut.vsf"))).empty();
}

TEST(VsfKilledRun, EveryCutOfATargetIsAProblem) {
    ScratchDir dir;
    std::vector<std::string> targets = {
        read_file(std::string(VELPANEL_SOURCE_DIR) + "/examples/MENU.VSF")};
    // Generated targets of both line ends, converted by the real program.
    for (unsigned seed = 1; targets.size() < 4 && seed < 40; ++seed) {
        Generated g = Generator(seed).make();
        // Each target is written and checked once for every byte it has, so a large one would make
        // the loop below very slow.
        if (g.source.size() > 3000) continue;
        write_file(dir.file("gen.scr"), g.source);
        ASSERT_EQ(run_velpanel(dir.path(), {"gen.scr"}).status, 0);
        targets.push_back(read_file(dir.file("GEN.VSF")));
    }
    for (const std::string& target : targets) {
        // The whole target has to pass first, or a refused cut would prove nothing.
        ASSERT_TRUE(sound(dir, target));
        for (std::size_t length = 0; length < target.size(); ++length) {
            EXPECT_FALSE(sound(dir, target.substr(0, length))) << "cut at " << length;
        }
    }
}

TEST(VsfKilledRun, TheTargetOfARealKilledRunIsAProblem) {
    ScratchDir dir;
    // 30,000 rows of 2,002 bytes make about 60 MB, enough work that the run should still be going
    // when the signal comes.
    std::string source = "!A,30000\r\n--\r\n";
    for (int i = 0; i < 30000; ++i) source += std::string(2000, 'x') + "\r\n";
    write_file(dir.file("slow.scr"), source);
    StartedRun started = start_velpanel(dir.path(), {"slow.scr"});
    std::string target = dir.file("SLOW.VSF");
    struct stat st {};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Waits for the first bytes of the target, so that the kill leaves a started file and not a
    // missing one.
    while ((stat(target.c_str(), &st) != 0 || st.st_size == 0) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    kill(started.pid, SIGKILL);
    // 137 shows that the signal ended the run. One that had already finished would fail here
    // instead of passing a whole target on to check.
    ASSERT_EQ(finish_run(started).status, 128 + SIGKILL);
    std::vector<vsf::Problem> problems = vsf::check(vsf::File(target));
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems.front().line, 1);
}

}  // namespace
