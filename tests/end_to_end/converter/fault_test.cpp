// Real faults around a conversion: a full file system, refused and misnamed files, names at the
// length limit, and a reader of standard output that goes away.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <regex>

#include "support/process_run.h"
#include "support/sample_screen.h"

namespace {

using namespace test_support;
namespace fs = std::filesystem;

// Each test lays out files in a scratch directory of its own, runs the program there and judges it
// from outside by its exit status, its output and the files left behind. Runs that must fail end
// with status 2 and a report line that `reports` finds by message and step number. Where a source
// file could be read or written, its bytes are compared too, since a failed conversion must not
// alter it. Tests that need root skip themselves when they lack it, and `sample_source` is the one
// piece of data they share, never changed.
const std::string sample_source = sample_screen();

// The report line for an error at a step, up to its address.
bool reports(const RunResult& run, const std::string& message, int step) {
    // The message goes into the pattern as it stands, so one holding a character special to
    // regular expressions would have to be escaped first.
    std::regex line("\r\n" + message + " in line " + std::to_string(step) +
                    " of module VELPANEL at address [0-9A-F]{4}:[0-9A-F]{4}\r\n");
    return std::regex_search(run.output, line);
}

/// A tmpfs of the given size mounted on a fresh directory; only root can have one.
class SmallFileSystem {
  public:
    SmallFileSystem(const std::string& path, const char* size) : path_(path) {
        fs::create_directories(path);
        std::string options = std::string("size=") + size;
        // A refused mount is not an error here: `mounted_` stays false, the caller skips, and the
        // destructor leaves the plain directory alone.
        mounted_ = geteuid() == 0 && mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallFileSystem() {
        // MNT_DETACH unmounts even while something still has a file open there. Declared after the
        // ScratchDir, this object is destroyed first, so the mount is gone before the directory's
        // own cleanup.
        if (mounted_) umount2(path_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }

  private:
    std::string path_;
    bool mounted_ = false;
};

TEST(Faults, FullFileSystemGivesDiskFull) {
    ScratchDir dir;
    SmallFileSystem small(dir.file("small"), "40k");
    if (!small.mounted()) GTEST_SKIP() << "mounting a small tmpfs needs root";
    std::string source = "!A,900\r\n--\r\n";
    for (int i = 0; i < 900; ++i) source += "line " + std::to_string(i) + " of the one screen\r\n";
    // The source is 25102 bytes: 12 of header and 900 lines of 25 characters plus their digits. It
    // fits into the 40960 bytes of the mount, but leaves too little for a second copy.
    ASSERT_LT(source.size(), 30000u);
    write_file(dir.file("small/big.scr"), source);
    RunResult run = run_velpanel(dir.path(), {"small/big.scr"});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(reports(run, "Disk full", 21)) << run.output.substr(run.output.size() - 200);
    EXPECT_EQ(read_file(dir.file("small/big.scr")), source);
}

TEST(Faults, RefusedTargetsGiveAccessErrors) {
    struct Case {
        const char* name;
        void (*prepare)(const ScratchDir&);
    };
    const Case cases[] = {
        {"read-only target",
         [](const ScratchDir& d) {
             write_file(d.file("MENU.VSF"), "old");
             // Mode 0444 does not stop root's own writes, so in a run as root this case passes
             // only if the program heeds the mode itself.
             chmod(d.file("MENU.VSF").c_str(), 0444);
         }},
        {"target is a directory",
         [](const ScratchDir& d) { fs::create_directory(d.file("MENU.VSF")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        write_file(dir.file("menu.scr"), sample_source);
        c.prepare(dir);
        RunResult run = run_velpanel(dir.path(), {"menu.scr"});
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(reports(run, "Path/File access error", 21)) << run.output;
        EXPECT_EQ(read_file(dir.file("menu.scr")), sample_source);
    }
}

TEST(Faults, SourceThatIsADirectory) {
    ScratchDir dir;
    fs::create_directory(dir.file("menu.scr"));
    RunResult run = run_velpanel(dir.path(), {"menu.scr"});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(reports(run, "Path/File access error", 21)) << run.output;
    EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{"menu.scr"}));
}

// True when every directory above `path` lets other users through.
bool others_can_reach(const fs::path& path) {
    // For /tmp/a/b this looks at /tmp/a and then /tmp. The path itself is left out because the
    // caller opens it up with chmod, and the root directory is not looked at.
    for (fs::path above = path.parent_path(); above != above.root_path();
         above = above.parent_path()) {
        if ((fs::status(above).permissions() & fs::perms::others_exec) == fs::perms::none)
            return false;
    }
    return true;
}

TEST(Faults, UnreadableSourceForAnOrdinaryUser) {
    if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0) {
        GTEST_SKIP() << "needs root and setpriv to run the program as another user";
    }
    ScratchDir dir;
    if (!others_can_reach(dir.path())) GTEST_SKIP() << "other users cannot reach " << dir.path();
    chmod(dir.path().c_str(), 0777);
    write_file(dir.file("menu.scr"), sample_source);
    // Root owns the file, so mode 0600 shuts out user 65534, while the 0777 directory leaves the
    // file as the only obstacle.
    chmod(dir.file("menu.scr").c_str(), 0600);
    RunResult run = run_velpanel(
        dir.path(), {"menu.scr"}, "", 30,
        {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(reports(run, "Path/File access error", 21)) << run.output;
    EXPECT_EQ(read_file(dir.file("menu.scr")), sample_source);
}

// Directories below the scratch directory whose work file path is `length` characters long in
// its canonical form, which begins with the scratch directory's own.
std::string nested_for_work_file(const ScratchDir& dir, std::size_t length) {
    const std::size_t fixed = (dir.dos_name() + "\\VELPANEL.TMP").size();
    // The smallest addition is a one-letter directory and its backslash, hence the 2.
    if (fixed + 2 > length) {
        ADD_FAILURE() << "the scratch directory's name is too long: " << dir.path();
        return "";
    }
    std::size_t left = length - fixed;  // the directories, each with its backslash
    std::string relative;
    while (left > 0) {
        std::size_t component = std::min<std::size_t>(8, left - 1);
        // Only `left` == 10 gets here: 8 letters and a slash would leave 1, room for a slash
        // alone. Taking 7 leaves 2, giving "DDDDDDD/D/", ten characters as wanted.
        if (left - component - 1 == 1) --component;  // no empty name last
        relative += std::string(component, 'D') + "/";
        left -= component + 1;
    }
    fs::create_directories(dir.file(relative));
    return relative;
}

TEST(Faults, NamesAtTheLengthLimit) {
    {
        ScratchDir dir;
        std::string nested = nested_for_work_file(dir, 129);
        write_file(dir.file(nested + "m.scr"), sample_source);
        RunResult run = run_velpanel(dir.path(), {nested + "m.scr"});
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(read_file(dir.file(nested + "M.VSF")).size(), 119u);
    }
    {
        ScratchDir dir;
        // One character more than the block above, which converts. The source's own path is 7
        // characters shorter than the work file's, so it is still within the limit.
        std::string nested = nested_for_work_file(dir, 130);
        write_file(dir.file(nested + "m.scr"), sample_source);
        RunResult run = run_velpanel(dir.path(), {nested + "m.scr"});
        // The stale work file's name is the first that is too long.
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(reports(run, "Bad file name", 20)) << run.output;
        EXPECT_EQ(read_file(dir.file(nested + "m.scr")), sample_source);
    }
}

TEST(Faults, ClosedOutputPipeDoesNotStopTheConversion) {
    ScratchDir dir;
    std::string source = "!A,5000\r\n--\r\n";
    for (int i = 0; i < 5000; ++i) source += "line " + std::to_string(i) + "\r\n";
    write_file(dir.file("menu.scr"), source);
    // PIPESTATUS is a bash array, so the script is run by bash. It records the converter's own
    // status, which the pipeline would hide behind that of `head`; death by SIGPIPE would show as
    // 141.
    write_file(dir.file("run.sh"), std::string("cd \"$(dirname \"$0\")\"\n'") + VELPANEL_BINARY +
                                       "' menu.scr </dev/null | head -c 10 >/dev/null\n"
                                       "echo ${PIPESTATUS[0]} > status.txt\n");
    ASSERT_EQ(std::system(("bash '" + dir.file("run.sh") + "'").c_str()), 0);
    EXPECT_EQ(read_file(dir.file("status.txt")), "0\n");
    std::string target = read_file(dir.file("MENU.VSF"));
    EXPECT_EQ(target.size(), source.size() + 7);
    // The last line is 11 bytes with its line end, so this shows that the copy went on to the end
    // after the reader had left.
    EXPECT_EQ(target.substr(target.size() - 11), "line 4999\r\n");
    EXPECT_EQ(list_dir(dir.path()),
              (std::vector<std::string>{"MENU.VSF", "menu.scr", "run.sh", "status.txt"}));
}

}  // namespace
