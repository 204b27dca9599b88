// Host calls that fail or pause under a whole conversion, injected through the system-call
// table: a directory that cannot be locked or whose waiting lock call fails, a work file that
// reads back short, a directory renamed and replaced while the run goes on, and the listings a
// run makes.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <thread>

#include "end_to_end/converter/in_process_run.h"
#include "support/process_run.h"
#include "support/sample_screen.h"
#include "textio/files/host_files.h"

namespace {

using namespace test_support;
namespace host = textio::host;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

class HostCallFaults : public ::testing::Test {
  protected:
    void TearDown() override { host::reset_system_calls(); }
};

// Whether a run still holds the lock of the directory.
bool locked(const std::string& directory) {
    int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool busy = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return busy;
}

const std::string sample_source = sample_screen();

int flock_calls = 0;
int no_locks(int, int) {
    ++flock_calls;
    errno = ENOLCK;
    return -1;
}
int not_supported(int, int) {
    ++flock_calls;
    errno = EOPNOTSUPP;
    return -1;
}
int interrupted_once(int fd, int operation) {
    if (flock_calls++ == 0) {
        errno = EINTR;
        return -1;
    }
    return flock(fd, operation);
}

TEST_F(HostCallFaults, DirectoryThatCannotBeLockedStillConverts) {
    ScratchDir lone;
    write_file(lone.file("menu.scr"), sample_source);
    RunResult expected = run_velpanel(lone.path(), {"menu.scr"});
    ASSERT_EQ(expected.status, 0);

    struct Case {
        const char* name;
        int (*flock)(int, int);
        int calls;
    };
    const Case cases[] = {
        {"ENOLCK", no_locks, 1},
        {"EOPNOTSUPP", not_supported, 1},
        {"EINTR, then the lock", interrupted_once, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        write_file(dir.file("menu.scr"), sample_source);
        flock_calls = 0;
        host::system_calls().flock = c.flock;
        RunResult run = run_in_process(dir.path(), "menu.scr");
        EXPECT_EQ(flock_calls, c.calls);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.output, expected.output);
        EXPECT_EQ(read_file(dir.file("MENU.VSF")), read_file(lone.file("MENU.VSF")));
        EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{"MENU.VSF", "menu.scr"}));
        EXPECT_FALSE(locked(dir.path()));
    }
}

// The work file is read from its start twice: passes 2 and 3, then passes 4 and 5. In the
// second reading every read from `cut_at` on finds a false end.
off_t cut_at = 0;
int work_file_starts = 0;

bool is_work_file(int fd) {
    char target[4096];
    std::string link = "/proc/self/fd/" + std::to_string(fd);
    ssize_t n = readlink(link.c_str(), target, sizeof target);
    std::string path(target, n > 0 ? static_cast<std::size_t>(n) : 0);
    return path.size() >= 13 && path.compare(path.size() - 13, 13, "/VELPANEL.TMP") == 0;
}

ssize_t short_second_reading(int fd, void* buffer, std::size_t count) {
    if (is_work_file(fd)) {
        off_t at = lseek(fd, 0, SEEK_CUR);
        if (at == 0) ++work_file_starts;
        if (work_file_starts == 2 && at >= cut_at) return 0;
    }
    return read(fd, buffer, count);
}

// Thirty control lines (over 512 bytes of them) and a last screen line that runs across the
// work file's last block boundary, with nothing after it.
std::string straddling_source() {
    std::vector<std::string> lines;
    for (int i = 10; i < 40; ++i) lines.push_back("!SCREEN" + std::to_string(i) + ",2 screen");
    for (int i = 10; i < 40; ++i) {
        lines.push_back("----");
        lines.push_back("first line of screen " + std::to_string(i));
        if (i < 39) lines.push_back("second line of screen " + std::to_string(i));
    }
    std::size_t before_last = join(lines, "\r\n").size();
    std::size_t boundary = (before_last / 512 + 1) * 512;
    lines.push_back(std::string(boundary - before_last + 100, 'L'));
    return join(lines, "\r\n");
}

TEST_F(HostCallFaults, WorkFileThatReadsBackShortGivesTheFatalReport) {
    std::string source = straddling_source();
    ASSERT_GT(source.find("----"), 512u);
    const off_t last_block = static_cast<off_t>((source.size() - 1) / 512 * 512);
    struct Case {
        const char* pass;
        off_t cut_at;
    };
    for (Case c : {Case{"rewriting the control lines", 512}, Case{"copying", last_block}}) {
        SCOPED_TRACE(c.pass);
        ScratchDir dir;
        write_file(dir.file("menu.scr"), source);
        cut_at = c.cut_at;
        work_file_starts = 0;
        host::system_calls().read = short_second_reading;
        RunResult run = run_in_process(dir.path(), "menu.scr");
        host::reset_system_calls();
        EXPECT_EQ(work_file_starts, 2);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(std::regex_search(run.output,
                                      std::regex("Writing line: [0-9]+ \r\nInput past end of file "
                                                 "in line 21 of module VELPANEL at address "
                                                 "[0-9A-F]{4}:[0-9A-F]{4}\r\n$")))
            << run.output.substr(run.output.size() - 200);
        EXPECT_EQ(read_file(dir.file("menu.scr")), source);
        // A fatal report leaves the work file; the directory is free for the next run.
        EXPECT_TRUE(file_exists(dir.file("VELPANEL.TMP")));
        EXPECT_FALSE(locked(dir.path()));
    }
}

// Another run holds the lock; the waiting call fails (a network file system's lock service
// that is gone) while the non-blocking one keeps saying the lock is held.
int failed_waits = 0;
int waiting_call_fails(int fd, int operation) {
    if ((operation & LOCK_NB) != 0) return flock(fd, operation);
    ++failed_waits;
    errno = ENOLCK;
    return -1;
}

TEST_F(HostCallFaults, AFailingWaitForTheLockIsNoLock) {
    ScratchDir lone;
    write_file(lone.file("menu.scr"), sample_source);
    RunResult expected = run_velpanel(lone.path(), {"menu.scr"});
    ASSERT_EQ(expected.status, 0);

    ScratchDir dir;
    write_file(dir.file("menu.scr"), sample_source);
    int holder = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
    failed_waits = 0;
    host::system_calls().flock = waiting_call_fails;
    // The holder lets go after a while; until then the run must not touch the directory.
    bool touched_while_held = true;
    std::thread release([&] {
        std::this_thread::sleep_for(400ms);
        touched_while_held =
            file_exists(dir.file("MENU.VSF")) || file_exists(dir.file("VELPANEL.TMP"));
        close(holder);
    });
    RunResult run = run_in_process(dir.path(), "menu.scr");
    release.join();
    EXPECT_FALSE(touched_while_held);
    EXPECT_GE(failed_waits, 1);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, expected.output);
    EXPECT_EQ(read_file(dir.file("MENU.VSF")), read_file(lone.file("MENU.VSF")));
    EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{"MENU.VSF", "menu.scr"}));
    EXPECT_FALSE(locked(dir.path()));
}

// The run's directory SUB is renamed and another put in its place, at one moment of the run.
std::string swap_parent;
int swap_countdown = 0;
const std::string other_source = "!OTHER,1 other\r\n----\r\nother line\r\n";

void swap_sub_directory_once() {
    if (swap_countdown == 0 || --swap_countdown != 0) return;
    fs::rename(swap_parent + "/sub", swap_parent + "/sub.old");
    fs::create_directory(swap_parent + "/sub");
    write_file(swap_parent + "/sub/menu.scr", other_source);
    write_file(swap_parent + "/sub/MENU.VSF", "the other directory's own target");
}
// Descriptors 0 to 2 are the transcript's and the answers'.
int swap_after_flock(int fd, int operation) {
    int done = flock(fd, operation);
    swap_sub_directory_once();
    return done;
}
ssize_t swap_before_read(int fd, void* buffer, std::size_t count) {
    if (fd > 2) swap_sub_directory_once();
    return read(fd, buffer, count);
}
ssize_t swap_before_write(int fd, const void* buffer, std::size_t count) {
    if (fd > 2) swap_sub_directory_once();
    return write(fd, buffer, count);
}

TEST_F(HostCallFaults, TheTargetGoesWhereTheSourceWasWhenItsDirectoryIsSwapped) {
    ScratchDir lone;
    fs::create_directory(lone.file("sub"));
    write_file(lone.file("sub/menu.scr"), sample_source);
    RunResult expected = run_velpanel(lone.path(), {"SUB\\MENU.SCR"});
    ASSERT_EQ(expected.status, 0);

    struct Case {
        const char* moment;
        void (*hook)();
    };
    const Case cases[] = {
        {"when the lock is taken", [] { host::system_calls().flock = swap_after_flock; }},
        {"after the three opens", [] { host::system_calls().read = swap_before_read; }},
        {"before the work file is read back",
         [] { host::system_calls().write = swap_before_write; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        ScratchDir dir;
        fs::create_directory(dir.file("sub"));
        write_file(dir.file("sub/menu.scr"), sample_source);
        swap_parent = dir.path();
        swap_countdown = 1;
        c.hook();
        RunResult run = run_in_process(dir.path(), "SUB\\MENU.SCR");
        host::reset_system_calls();
        ASSERT_EQ(swap_countdown, 0) << "the directory was not swapped";
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.output, expected.output);
        EXPECT_EQ(read_file(dir.file("sub.old/MENU.VSF")), read_file(lone.file("sub/MENU.VSF")));
        EXPECT_EQ(list_dir(dir.file("sub.old")),
                  (std::vector<std::string>{"MENU.VSF", "menu.scr"}));
        // The directory put in the old one's place is left as it was put there.
        EXPECT_EQ(list_dir(dir.file("sub")), (std::vector<std::string>{"MENU.VSF", "menu.scr"}));
        EXPECT_EQ(read_file(dir.file("sub/MENU.VSF")), "the other directory's own target");
        EXPECT_EQ(read_file(dir.file("sub/menu.scr")), other_source);
        EXPECT_FALSE(locked(dir.file("sub.old")));
    }
}

// Whole listings by directory (device and inode): each ends with the call that gives 0.
std::map<std::pair<dev_t, ino_t>, int> listings;
ssize_t counted_getdents64(int fd, void* buffer, std::size_t size) {
    ssize_t got = getdents64(fd, buffer, size);
    struct stat st;
    if (got == 0 && fstat(fd, &st) == 0) ++listings[{st.st_dev, st.st_ino}];
    return got;
}

int listings_of(const std::string& directory) {
    struct stat st;
    if (stat(directory.c_str(), &st) != 0) return -1;
    auto found = listings.find({st.st_dev, st.st_ino});
    return found == listings.end() ? 0 : found->second;
}

// However large the directory, a run lists it once at most, and not at all where exact names
// settle every lookup in it: SUB below, whose files are looked up in its own listing. A command
// line that is a Linux path is weighed against its DOS reading at the start, and that listing
// serves the run after it has the lock: the transcript and the target are those of a run that
// lists afresh after the lock (here one whose file system cannot lock).
TEST_F(HostCallFaults, EachDirectoryIsListedOnceAtMost) {
    struct Case {
        const char* argument;
        const char* sub;  // the subdirectory that holds the source, or none
        int working_directory_listings;
        int sub_listings;
        const char* source = "menu.scr";
        const char* target = "MENU.VSF";
    };
    const Case cases[] = {
        {"menu.scr", nullptr, 1, 0},
        {"SUB\\MENU.SCR", "SUB", 0, 1},
        {"sub\\menu.scr", "sub", 1, 1},
        {"sub/menu.scr", "sub", 1, 1},
        {"menu file.scr", nullptr, 1, 0, "menu file.scr", "MENUFI~1.VSF"},
        {"sub/menu file.scr", "sub", 1, 1, "menu file.scr", "MENUFI~1.VSF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        RunResult fresh;
        std::string fresh_target;
        for (bool lock : {false, true}) {
            ScratchDir dir;
            for (int i = 0; i < 50; ++i) {
                write_file(dir.file("other entry " + std::to_string(i)), "");
            }
            std::string holder = c.sub ? dir.file(c.sub) : dir.path();
            fs::create_directories(holder);
            write_file(holder + "/" + c.source, sample_source);
            listings.clear();
            host::system_calls().getdents64 = counted_getdents64;
            if (!lock) host::system_calls().flock = no_locks;
            RunResult run = run_in_process(dir.path(), c.argument);
            host::reset_system_calls();
            EXPECT_EQ(run.status, 0);
            if (!lock) {
                fresh = run;
                fresh_target = read_file(holder + "/" + c.target);
                continue;
            }
            EXPECT_EQ(run.output, fresh.output);
            EXPECT_EQ(read_file(holder + "/" + c.target), fresh_target);
            EXPECT_EQ(listings_of(dir.path()), c.working_directory_listings);
            if (c.sub) {
                EXPECT_EQ(listings_of(holder), c.sub_listings);
            }
        }
    }
}

}  // namespace
