// Host calls that fail under a whole conversion, injected through the system-call table: a
// directory that cannot be locked, and a work file that reads back short.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <regex>
#include <string>

#include "end_to_end/converter/in_process_run.h"
#include "support/process_run.h"
#include "support/sample_screen.h"
#include "textio/files/host_files.h"

namespace {

using namespace test_support;
namespace host = textio::host;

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

}  // namespace
