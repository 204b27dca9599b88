// Failures that the system calls report, injected through the host-call table, and a real full
// file system: each gives its run-time error and leaves the channels in a known state.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "textio/core/end_actions.h"
#include "textio/files/channel_fixture.h"
#include "textio/files/channels.h"

namespace textio {
namespace {

using testing::error_of;

// Failures the system calls report, injected into one kind of call at a time. A file open and
// the open of a directory are told apart by O_DIRECTORY; a look at a name (stat) and at an open
// descriptor (look) are two kinds.
enum class Call { open, list, read_entry, read, write, close, seek, stat, look, unlink };
// These variables hold the one fault in force. A test sets it with inject(), and the replacement
// calls below ask fail_now() whether to fail or to go on to the real system call. The channel
// functions reach them through the host-call table, which SetUp fills.
Call injected_call = Call::open;
int injected_errno = 0;
int failures_left = 0;
bool write_halved = false;

// A call of another kind passes without using up the count, so a fault waits for the first call of
// its kind. Once the count is 0, calls of that kind succeed again, which lets a retry get through.
bool fail_now(Call call) {
    if (call != injected_call || failures_left == 0) return false;
    --failures_left;
    errno = injected_errno;
    return true;
}

// Replaces any earlier fault, used up or not; a count of 0 turns injection off.
void inject(Call call, int error, int times = 1) {
    injected_call = call;
    injected_errno = error;
    failures_left = times;
}

int failing_openat(int dir_fd, const char* path, int flags, mode_t mode) {
    Call call = (flags & O_DIRECTORY) != 0 ? Call::list : Call::open;
    return fail_now(call) ? -1 : ::openat(dir_fd, path, flags, mode);
}
ssize_t failing_getdents64(int fd, void* buffer, std::size_t size) {
    return fail_now(Call::read_entry) ? -1 : ::getdents64(fd, buffer, size);
}
ssize_t failing_read(int fd, void* buffer, std::size_t count) {
    return fail_now(Call::read) ? -1 : ::read(fd, buffer, count);
}
ssize_t failing_write(int fd, const void* buffer, std::size_t count) {
    return fail_now(Call::write) ? -1 : ::write(fd, buffer, count);
}
// Takes half of the first block it is given, then behaves as failing_write.
ssize_t half_then_failing_write(int fd, const void* buffer, std::size_t count) {
    // The first write does not ask fail_now, so an injected error stays for the write of the rest.
    if (!write_halved) {
        write_halved = true;
        return ::write(fd, buffer, count / 2);
    }
    return failing_write(fd, buffer, count);
}
int failing_close(int fd) {
    ::close(fd);
    // The real close comes first: the descriptor is released even when a failure is reported, and
    // the errno set here is not overwritten by it.
    return fail_now(Call::close) ? -1 : 0;
}
off_t failing_lseek(int fd, off_t offset, int whence) {
    return fail_now(Call::seek) ? -1 : ::lseek(fd, offset, whence);
}
int failing_fstatat(int dir_fd, const char* path, struct stat* status, int flags) {
    return fail_now(Call::stat) ? -1 : ::fstatat(dir_fd, path, status, flags);
}
int failing_fstat(int fd, struct stat* status) {
    return fail_now(Call::look) ? -1 : ::fstat(fd, status);
}
int failing_unlinkat(int dir_fd, const char* path, int flags) {
    return fail_now(Call::unlink) ? -1 : ::unlinkat(dir_fd, path, flags);
}

class ChannelsFaults : public testing::ChannelFixture {
  protected:
    void SetUp() override {
        // The fault and the flag are globals and would otherwise carry over from a test that did
        // not use them up.
        inject(Call::open, 0, 0);
        write_halved = false;
        host::SystemCalls& calls = host::system_calls();
        calls.openat = failing_openat;
        calls.getdents64 = failing_getdents64;
        calls.read = failing_read;
        calls.write = failing_write;
        calls.close = failing_close;
        calls.lseek = failing_lseek;
        calls.fstatat = failing_fstatat;
        calls.fstat = failing_fstat;
        calls.unlinkat = failing_unlinkat;
    }
};

struct OpenFault {
    int error;
    bool output;
    bool existing;
    int expected;
};

// The error can depend on the direction and on whether the file exists: EMFILE gives 53 for input
// and 67 for output, EINVAL on output gives 75 for a new file and 67 for an existing one. EINTR
// expects 0, as the single injected failure is followed by a second attempt.
TEST_F(ChannelsFaults, OpenFailuresAreSorted) {
    const std::vector<OpenFault> cases = {
        {EMFILE, false, true, 53},       {ENFILE, true, true, 67},   {EMFILE, true, false, 67},
        {ENOSPC, true, false, 67},       {ETXTBSY, false, true, 70}, {EBUSY, true, true, 70},
        {EIO, false, true, 57},          {EIO, true, false, 57},     {EROFS, true, false, 75},
        {EACCES, false, true, 75},       {EINVAL, true, false, 75},  {EINVAL, true, true, 67},
        {ENAMETOOLONG, false, true, 53}, {EINTR, false, true, 0},
    };
    dir.write("OLD.TXT", "old");
    for (const OpenFault& c : cases) {
        SCOPED_TRACE(std::string(std::strerror(c.error)) + (c.output ? " output" : " input") +
                     (c.existing ? " existing" : " new"));
        Text name(c.existing ? "OLD.TXT" : "NEW.TXT");
        inject(Call::open, c.error);
        EXPECT_EQ(error_of([&] { c.output ? open_output(name, 1) : open_input(name, 1); }),
                  c.expected);
        // A refused open has to leave the channel closed, so asking for its position succeeds
        // exactly when the open did.
        EXPECT_EQ(error_of([] { position(1); }) == 0, c.expected == 0);
        close_channel(1);
    }
    // Several of the refused opens were for output on this file; none may have emptied it.
    EXPECT_EQ(dir.read("OLD.TXT"), "old");
}

struct CallFault {
    Call call;
    int error;
    const char* operation;
    int expected;
};

// Seeks, status queries, deletions and directory listings fail as the other calls do, and an
// interrupted one is made again. A directory removed while it is read is an empty one. The
// directory SUB is found by its exact name, its lower-case files by its listing; a name that
// cannot be looked at is looked up in the listing.
TEST_F(ChannelsFaults, EveryKindOfCallFailsWithItsError) {
    const std::vector<CallFault> cases = {
        {Call::seek, EIO, "seek", 57},           {Call::seek, EINVAL, "seek", 75},
        {Call::seek, EINTR, "seek", 0},          {Call::look, EACCES, "input", 75},
        {Call::look, EIO, "output", 57},         {Call::look, EINTR, "input", 0},
        {Call::stat, EACCES, "input", 0},        {Call::stat, EINTR, "delete", 0},
        {Call::unlink, EACCES, "delete", 75},    {Call::unlink, EIO, "delete", 57},
        {Call::unlink, EBUSY, "delete", 53},     {Call::unlink, EINTR, "delete", 0},
        {Call::list, EMFILE, "input", 53},       {Call::list, EMFILE, "output", 67},
        {Call::list, EACCES, "delete", 75},      {Call::list, EINTR, "input", 0},
        {Call::list, EINTR, "output", 0},        {Call::list, EINTR, "delete", 0},
        {Call::read_entry, EIO, "input", 57},    {Call::read_entry, EIO, "delete", 57},
        {Call::read_entry, ENOENT, "input", 53}, {Call::read_entry, EINTR, "input", 0},
    };
    const std::map<std::string, std::function<void()>> operations = {
        {"seek", [] { set_position(1, 2); }},
        {"input", [] { open_input("SUB\\IN.TXT", 2); }},
        {"output", [] { open_output("SUB\\OUT.TXT", 2); }},
        {"delete", [] { delete_file("SUB\\GONE.TMP"); }},
    };
    std::filesystem::create_directory(dir.file("SUB"));
    for (const CallFault& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " " + std::strerror(c.error));
        // Written anew for each case, since an output or a deletion that succeeds changes them.
        dir.write("SUB/in.txt", "abc");
        dir.write("SUB/out.txt", "old");
        dir.write("SUB/gone.tmp", "");
        // Opened before the fault is set, so the fault hits the operation under test; the seek
        // cases work on this channel, the opens use channel 2.
        open_input("SUB\\IN.TXT", 1);
        inject(c.call, c.error);
        EXPECT_EQ(error_of(operations.at(c.operation)), c.expected);
        // Shows that the operation did make the call; without it a case expecting 0 would pass
        // even if the fault was never met.
        EXPECT_EQ(failures_left, 0);
        inject(c.call, 0, 0);
        EXPECT_EQ(dir.exists("SUB/gone.tmp"),
                  c.operation != std::string("delete") || c.expected != 0);
        close_all();
    }
    EXPECT_EQ(dir.read("SUB/in.txt"), "abc");
}

TEST_F(ChannelsFaults, RefusedWriteKeepsTheChannelAndItsBytes) {
    open_output("OUT.TXT", 1);
    const std::string block(512, 'w');
    // Exactly one block: it is held back, and the next byte needs it written out first.
    write_text(1, Text(block));
    for (auto [error, expected] : {std::pair{EIO, 57}, {EACCES, 75}, {EAGAIN, 70}}) {
        inject(Call::write, error);
        EXPECT_EQ(error_of([] { write_text(1, "x"); }), expected);
        // Position 513 is 512 bytes plus 1: the refused x was not taken in and the block still
        // waits, so the same write can be tried again.
        EXPECT_EQ(position(1), 513);
    }
    // Three interruptions in a row are retried inside the one call, and the file ends up with the
    // block once.
    inject(Call::write, EINTR, 3);
    write_text(1, "x");
    close_channel(1);
    EXPECT_EQ(dir.read("OUT.TXT"), block + "x");
}

TEST_F(ChannelsFaults, PartialWriteOnAFullDiskClosesTheChannel) {
    host::system_calls().write = half_then_failing_write;
    open_output("OUT.TXT", 1);
    write_text(1, Text(std::string(512, 'w')));
    // The first write takes 256 of the 512 bytes, and the next one, for the rest, meets this
    // error. After such a partial write-out the channel is closed, and the 256 bytes stay in the
    // file.
    inject(Call::write, ENOSPC);
    EXPECT_EQ(error_of([] { write_text(1, "x"); }), 61);
    EXPECT_EQ(error_of([] { position(1); }), 52);
    EXPECT_EQ(dir.read("OUT.TXT"), std::string(256, 'w'));
    open_input("OUT.TXT", 1);
}

// A short line copied past the block by write_read_line: a refused write-out leaves the block
// waiting and none of the line's bytes past it, as write_line does; a full disk closes the
// channel.
TEST_F(ChannelsFaults, ALineHandleAtTheBlocksEndFailsAsWriteLineDoes) {
    dir.write("IN.TXT", std::string(500, 'i') + "\r\n" + std::string(40, 'j') + "\r\n");
    for (bool handle : {false, true}) {
        for (int fault : {EIO, ENOSPC}) {
            SCOPED_TRACE(std::to_string(handle) + " " + std::to_string(fault));
            open_input("IN.TXT", 1);
            open_output("OUT.TXT", 2);
            InputLines lines(1);
            OutputLines out(2, Text("\r\n"));
            // This line fills 502 bytes of the block, so 10 of the next line's 40 bytes still fit
            // and the other 30 need the write-out.
            out.write_read_line(lines.next_line());
            std::string_view line = lines.next_line();
            inject(Call::write, fault);
            int error = error_of([&] {
                if (handle) {
                    out.write_read_line(line);
                } else {
                    write_line(2, line, Text("\r\n"));
                }
            });
            if (fault == EIO) {
                EXPECT_EQ(error, 57);
                EXPECT_EQ(position(2), 513);
                // The fault is used up, so the close writes the waiting 512 bytes: 500, the line
                // end and 10 of the second line.
                close_channel(2);
                EXPECT_EQ(dir.read("OUT.TXT"),
                          std::string(500, 'i') + "\r\n" + std::string(10, 'j'));
            } else {
                EXPECT_EQ(error, 61);
                EXPECT_EQ(error_of([] { position(2); }), 52);
            }
            close_all();
        }
    }
}

TEST_F(ChannelsFaults, RefusedReadLeavesTheChannelAsItWas) {
    dir.write("IN.TXT", "ABC\r\nDEF\r\n");
    open_input("IN.TXT", 1);
    inject(Call::read, EAGAIN);
    EXPECT_EQ(error_of([] { read_line(1); }), 70);
    inject(Call::read, EIO);
    EXPECT_EQ(error_of([] { at_end(1); }), 57);
    inject(Call::read, EINTR, 2);
    // The two interruptions are retried, and the failed reads before lost nothing: ABC and CR LF
    // are 5 bytes, so the position is 6.
    EXPECT_EQ(read_line(1).view(), "ABC");
    EXPECT_EQ(position(1), 6);
}

TEST_F(ChannelsFaults, FailingCloseStillReleasesTheChannel) {
    open_output("OUT.TXT", 1);
    write_text(1, "abc");
    inject(Call::close, EIO);
    // The bytes still reach the file and the descriptor is released; the failure is passed on,
    // with the channel already free.
    EXPECT_EQ(error_of([] { close_channel(1); }), 57);
    EXPECT_EQ(error_of([] { position(1); }), 52);
    EXPECT_EQ(dir.read("OUT.TXT"), "abc");
}

TEST_F(ChannelsFaults, EndActionGoesOnAfterAFailingClose) {
    open_output("ONE.TXT", 1);
    write_text(1, "one");
    open_output("TWO.TXT", 2);
    write_text(2, "two");
    inject(Call::write, EIO);  // the write-out of channel 1
    std::vector<int> reported;
    // The callback gets the failure of channel 1 and the closing goes on to channel 2, so neither
    // stays open.
    run_end_actions([&](const RuntimeError& error) { reported.push_back(error.number()); });
    EXPECT_EQ(reported, std::vector<int>{57});
    EXPECT_EQ(error_of([] { position(1); }), 52);
    EXPECT_EQ(error_of([] { position(2); }), 52);
    EXPECT_EQ(dir.read("TWO.TXT"), "two");
    // The next open registers the closing again.
    open_output("THREE.TXT", 3);
    write_text(3, "three");
    run_end_actions([](const RuntimeError& error) { ADD_FAILURE() << error.number(); });
    EXPECT_EQ(dir.read("THREE.TXT"), "three");
}

TEST_F(ChannelsFaults, FullFileSystemRaises61AndClosesTheChannel) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
    ASSERT_EQ(::mkdir(dir.file("FULL").c_str(), 0777), 0);
    if (::mount("tmpfs", dir.file("FULL").c_str(), "tmpfs", 0, "size=64k") != 0) {
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    }
    // The destructor also runs when the test is left early; MNT_DETACH takes the file system away
    // even if a file on it is still open.
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{dir.file("FULL")};

    open_output("FULL\\DATA.TXT", 1);
    const Text chunk(std::string(4000, 'x'));
    int error = 0;
    // 100 chunks of 4000 bytes are 400000, well over 64 KiB, so the disk fills before the loop
    // ends.
    for (int i = 0; i < 100 && error == 0; ++i) error = error_of([&] { write_text(1, chunk); });
    EXPECT_EQ(error, 61);
    EXPECT_EQ(error_of([] { position(1); }), 52);
    EXPECT_GT(std::filesystem::file_size(dir.file("FULL/DATA.TXT")), 0u);
    // The number is free again.
    open_input("FULL\\DATA.TXT", 1);
    close_channel(1);
}

}  // namespace
}  // namespace textio
