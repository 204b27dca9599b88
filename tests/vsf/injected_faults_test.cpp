// The commands with failures injected through the system-call table: a read the system refuses,
// a false end of file, a file that changes while it is read, a write or close that fails, and
// calls a signal interrupts. A read that is not whole is trouble, never findings or a success.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <iostream>
#include <sstream>

#include "command/checked_output.h"
#include "command/commands.h"
#include "command/lint_format.h"
#include "support/files.h"
#include "support/scratch_dir.h"
#include "textio/files/host_files.h"

namespace {

namespace host = textio::host;
using test_support::list_dir;
using test_support::read_file;
using test_support::ScratchDir;
using test_support::write_file;
using namespace vsf_command;

const std::string examples = std::string(VELPANEL_SOURCE_DIR) + "/examples";

struct Captured {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs a command in this process with its standard output and error captured.
template <typename Command>
Captured captured(Command command) {
    std::ostringstream out, err;
    std::streambuf* old_out = std::cout.rdbuf(out.rdbuf());
    std::streambuf* old_err = std::cerr.rdbuf(err.rdbuf());
    Captured run;
    run.status = command();
    std::cout.rdbuf(old_out);
    std::cerr.rdbuf(old_err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// The injected calls see these; the fixture sets them back.
int calls = 0;
std::string grown_path;

ssize_t failing_pread(int, void*, std::size_t, off_t) {
    errno = EIO;
    return -1;
}

// The end of the file comes early, as when another program cuts it.
ssize_t early_end_pread(int fd, void* buffer, std::size_t count, off_t offset) {
    if (offset >= 100) return 0;
    return ::pread(fd, buffer, std::min<std::size_t>(count, 100 - static_cast<std::size_t>(offset)),
                   offset);
}

// Another program appends to the file once the first block is read.
ssize_t growing_pread(int fd, void* buffer, std::size_t count, off_t offset) {
    ssize_t got = ::pread(fd, buffer, count, offset);
    if (calls++ == 0) {
        int other = ::open(grown_path.c_str(), O_WRONLY | O_APPEND);
        (void)!::write(other, "!\r\n", 3);
        ::close(other);
    }
    return got;
}

// Every other call interrupted before it does anything.
ssize_t interrupted_pread(int fd, void* buffer, std::size_t count, off_t offset) {
    if (calls++ % 2 == 0) {
        errno = EINTR;
        return -1;
    }
    return ::pread(fd, buffer, count, offset);
}

ssize_t interrupted_write(int fd, const void* buffer, std::size_t count) {
    if (calls++ % 2 == 0) {
        errno = EINTR;
        return -1;
    }
    // One byte at a time: a short write is gone on from, not taken for the end.
    return ::write(fd, buffer, std::min<std::size_t>(count, 1));
}

int interrupted_openat(int dir, const char* path, int flags, mode_t mode) {
    if (calls++ % 2 == 0) {
        errno = EINTR;
        return -1;
    }
    return ::openat(dir, path, flags, mode);
}

int interrupted_fstatat(int dir, const char* path, struct stat* status, int flags) {
    if (calls++ % 2 == 0) {
        errno = EINTR;
        return -1;
    }
    return ::fstatat(dir, path, status, flags);
}

int interrupted_renameat(int old_dir, const char* old_path, int new_dir, const char* new_path) {
    if (calls++ % 2 == 0) {
        errno = EINTR;
        return -1;
    }
    return ::renameat(old_dir, old_path, new_dir, new_path);
}

ssize_t full_write(int, const void*, std::size_t) {
    errno = ENOSPC;
    return -1;
}

// A network file system reports a full disk only at the close.
int failing_close(int fd) {
    ::close(fd);
    errno = EDQUOT;
    return -1;
}

class VsfFaults : public testing::Test {
  protected:
    void SetUp() override {
        calls = 0;
        write_file(dir.file("MENU.VSF"), read_file(examples + "/MENU.VSF"));
        write_file(dir.file("menu.scr"), read_file(examples + "/menu.scr"));
        write_file(dir.file("out.scr"), "old");
        grown_path = dir.file("MENU.VSF");
    }
    void TearDown() override { host::reset_system_calls(); }

    std::string file(const std::string& name) const { return dir.file(name); }

    // Every command that reads a file, the extract over an existing output.
    std::vector<std::pair<std::string, std::function<int()>>> commands() const {
        std::string vsf = file("MENU.VSF");
        std::string scr = file("menu.scr");
        std::string out = file("out.scr");
        return {{vsf, [=] { return run_list(vsf, false); }},
                {vsf, [=] { return run_list(vsf, true); }},
                {vsf, [=] { return run_check({vsf}); }},
                {vsf, [=] { return run_show(vsf, "help", false); }},
                {vsf, [=] { return run_show(vsf, "2", true); }},
                {vsf, [=] { return run_extract(vsf, std::nullopt); }},
                {vsf, [=] { return run_extract(vsf, out); }},
                {scr, [=] { return run_lint({scr}, LintChoice{}); }},
                {scr, [=] {
                     LintChoice json;
                     json.format = LintFormat::json;
                     return run_lint({scr}, json);
                 }}};
    }

    // Each command with the reads failing as given: status 2, the reason, no finding, and the
    // old output as it was with nothing left beside it.
    void expect_trouble(const std::string& reason_of_menu_vsf, const std::string& reason_of_scr) {
        std::vector<std::string> before = list_dir(dir.path());
        for (const auto& [name, command] : commands()) {
            SCOPED_TRACE(name);
            Captured run = captured(command);
            EXPECT_EQ(run.status, 2);
            std::string reason = name == file("menu.scr") ? reason_of_scr : reason_of_menu_vsf;
            EXPECT_EQ(run.err, "vsf: " + name + ": cannot be read: " + reason + "\n");
            EXPECT_EQ(run.out.find("warning"), std::string::npos) << run.out;
            EXPECT_EQ(read_file(file("out.scr")), "old");
            EXPECT_EQ(list_dir(dir.path()), before);
            calls = 0;
        }
    }

    ScratchDir dir;
};

TEST_F(VsfFaults, AReadTheSystemRefusesIsTrouble) {
    host::system_calls().pread = failing_pread;
    expect_trouble("Input/output error", "Input/output error");
}

TEST_F(VsfFaults, AFalseEndOfFileIsTrouble) {
    host::system_calls().pread = early_end_pread;
    expect_trouble("it ended at byte 100, shorter than when it was opened (408 bytes)",
                   "it ended at byte 100, shorter than when it was opened (417 bytes)");
}

TEST_F(VsfFaults, AFileThatChangesWhileReadIsTrouble) {
    host::system_calls().pread = growing_pread;
    Captured run = captured([&] { return run_extract(file("MENU.VSF"), file("out.scr")); });
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "vsf: " + file("MENU.VSF") + ": cannot be read: it changed while it was read\n");
    EXPECT_EQ(read_file(file("out.scr")), "old");
}

TEST_F(VsfFaults, InterruptedCallsAreMadeAgain) {
    std::vector<Captured> plain;
    for (const auto& [name, command] : commands()) plain.push_back(captured(command));
    write_file(file("out.scr"), "old");
    host::SystemCalls& table = host::system_calls();
    table.pread = interrupted_pread;
    table.write = interrupted_write;
    table.openat = interrupted_openat;
    table.fstatat = interrupted_fstatat;
    table.renameat = interrupted_renameat;
    std::size_t n = 0;
    for (const auto& [name, command] : commands()) {
        SCOPED_TRACE(n);
        Captured run = captured(command);
        EXPECT_EQ(run.status, plain[n].status) << run.err;
        EXPECT_EQ(run.out, plain[n].out);
        EXPECT_EQ(run.err, plain[n].err);
        ++n;
    }
    EXPECT_GT(calls, 20);
    host::reset_system_calls();
    EXPECT_EQ(read_file(file("out.scr")),
              captured([&] { return run_extract(file("MENU.VSF"), "-"); }).out);
}

TEST_F(VsfFaults, AFailedWriteOrCloseKeepsTheOldOutput) {
    std::vector<std::string> before = list_dir(dir.path());
    for (bool at_close : {false, true}) {
        SCOPED_TRACE(at_close);
        if (at_close) {
            host::system_calls().close = failing_close;
        } else {
            host::system_calls().write = full_write;
        }
        Captured run = captured([&] { return run_extract(file("MENU.VSF"), file("out.scr")); });
        host::reset_system_calls();
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "vsf: " + file("out.scr") + ": cannot be written: " +
                               (at_close ? "Disk quota exceeded" : "No space left on device") +
                               "\n");
        EXPECT_EQ(read_file(file("out.scr")), "old");
        EXPECT_EQ(list_dir(dir.path()), before);
    }
}

TEST(VsfOutput, KeepsTheFirstErrorOfAWriteOrClose) {
    ScratchDir dir;
    int fd = ::open(dir.file("o").c_str(), O_WRONLY | O_CREAT, 0600);
    {
        Output out(fd);
        std::ostream stream(&out);
        stream << std::string(100000, 'x') << "end";
        EXPECT_EQ(out.close(), 0);
    }
    EXPECT_EQ(read_file(dir.file("o")), std::string(100000, 'x') + "end");

    int full = ::open("/dev/full", O_WRONLY);
    Output out(full);
    std::ostream stream(&out);
    stream << "a line\n";
    EXPECT_EQ(out.flush(), ENOSPC);
    EXPECT_EQ(out.close(), ENOSPC);
    EXPECT_EQ(write_error_message(ENOSPC), "write error: No space left on device");
}

}  // namespace
