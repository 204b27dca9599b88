// The directory lock: which directory a name locks, moving it, giving it up, and the listing
// made before it that serves the run after it.
#include "textio/files/directory_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "support/scratch_dir.h"
#include "textio/files/dos_host.h"
#include "textio/files/dos_path.h"
#include "textio/files/host_argument.h"
#include "textio/files/host_files.h"

namespace textio {
namespace {

using test_support::ScratchDir;

// Whether another open of the directory would have to wait for the lock.
bool locked(const std::string& directory) {
    int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    EXPECT_GE(fd, 0) << directory;
    bool busy = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return busy;
}

class DirectoryLock : public ::testing::Test {
  protected:
    DirectoryLock() { dir.enter(); }
    void TearDown() override {
        unlock_directory();
        host::reset_system_calls();
    }
    ScratchDir dir;
};

TEST_F(DirectoryLock, LocksTheDirectoryThatHoldsTheFile) {
    std::filesystem::create_directory(dir.file("sub"));
    struct Case {
        const char* name;
        std::string locked_dir;
    };
    // Lower-case host names are reached by their DOS names, as the channels reach them.
    const Case cases[] = {
        {"VELPANEL.TMP", dir.path()},
        {"SUB\\VELPANEL.TMP", dir.file("sub")},
        {"sub/velpanel.tmp", dir.file("sub")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lock_directory_of(c.name);
        EXPECT_TRUE(locked(c.locked_dir));
        unlock_directory();
        EXPECT_FALSE(locked(c.locked_dir));
    }
}

TEST_F(DirectoryLock, TakingAnotherGivesUpTheFirst) {
    std::filesystem::create_directory(dir.file("sub"));
    lock_directory_of("VELPANEL.TMP");
    lock_directory_of("SUB\\VELPANEL.TMP");
    EXPECT_FALSE(locked(dir.path()));
    EXPECT_TRUE(locked(dir.file("sub")));
    // The same directory again does not wait for itself.
    lock_directory_of("SUB\\VELPANEL.TMP");
    EXPECT_TRUE(locked(dir.file("sub")));
}

TEST_F(DirectoryLock, NamesThatReachNoDirectoryLockNothingAndRaiseNothing) {
    dir.write("file", "x");
    // A missing directory, a file on the way, a name the channels refuse, a drive that is missing.
    for (const char* name : {"NONE\\VELPANEL.TMP", "FILE\\VELPANEL.TMP", "A<B\\VELPANEL.TMP",
                             "Q:VELPANEL.TMP", "D:\\VELPANEL.TMP"}) {
        SCOPED_TRACE(name);
        lock_directory_of("VELPANEL.TMP");
        lock_directory_of(name);
        EXPECT_FALSE(locked(dir.path()));
    }
}

// Whole listings of the working directory: each ends with the call that gives 0.
int listings = 0;
ssize_t counted_getdents64(int fd, void* buffer, std::size_t size) {
    ssize_t got = ::getdents64(fd, buffer, size);
    struct stat listed, working;
    if (got == 0 && ::fstat(fd, &listed) == 0 && ::stat(".", &working) == 0 &&
        listed.st_dev == working.st_dev && listed.st_ino == working.st_ino) {
        ++listings;
    }
    return got;
}

// Another run holds the lock at the first try, and has given it up by the wait.
int flock_tries = 0;
int held_by_another_run(int fd, int operation) {
    if (flock_tries++ == 0) {
        errno = EWOULDBLOCK;
        return -1;
    }
    return ::flock(fd, operation);
}
int cannot_lock(int, int) {
    errno = ENOLCK;
    return -1;
}

// Whether the run, once it has the lock, finds an entry that needs the listing (no entry has
// the exact name).
bool found_after_lock(const std::string& dos_name) {
    HostEntry entry = find_entry(canonical_path(dos_name, host_current_directory));
    return entry.error == 0 && entry.exists;
}

// The command line's name, weighed as a Linux path, lists the directory; the run's lookups
// after the lock use that listing where the lock came without a wait and nothing has changed
// the directory since, and list it again otherwise.
TEST_F(DirectoryLock, AListingBeforeTheLockServesTheRunWhereNothingCameBetween) {
    enum class Between { nothing, new_entry, removed_entry, waited, no_lock };
    struct Case {
        const char* name;
        Between between;
        int listings;
        bool late_found;  // late.txt, made before the listing or between it and the lock
    };
    const Case cases[] = {
        {"nothing", Between::nothing, 1, true},
        {"an entry made", Between::new_entry, 2, true},
        {"an entry removed", Between::removed_entry, 2, false},
        {"another run's lock", Between::waited, 2, true},
        {"no lock", Between::no_lock, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir here;
        here.enter();
        for (int i = 0; i < 20; ++i) here.write("other entry " + std::to_string(i), "");
        here.write("menu.scr", "x");
        if (c.between != Between::new_entry) here.write("late.txt", "");
        listings = 0;
        flock_tries = 0;
        host::system_calls().getdents64 = counted_getdents64;
        EXPECT_EQ(read_host_argument("menu.scr").kind, HostArgument::Kind::dos_reading);
        EXPECT_EQ(listings, 1);
        if (c.between == Between::new_entry) here.write("late.txt", "");
        if (c.between == Between::removed_entry) std::filesystem::remove(here.file("late.txt"));
        if (c.between == Between::waited) host::system_calls().flock = held_by_another_run;
        if (c.between == Between::no_lock) host::system_calls().flock = cannot_lock;
        lock_directory_of("MENU.SCR");
        EXPECT_TRUE(found_after_lock("MENU.SCR"));
        EXPECT_EQ(found_after_lock("LATE.TXT"), c.late_found);
        EXPECT_EQ(listings, c.listings);
        unlock_directory();
        host::reset_system_calls();
    }
}

// A listing is carried to the next hold only: a run that has held its directories and given
// them up lists afresh, as does one that has taken another working directory.
TEST_F(DirectoryLock, AListingIsCarriedToTheNextHoldOnly) {
    dir.write("menu.scr", "x");
    host::system_calls().getdents64 = counted_getdents64;
    listings = 0;
    read_host_argument("menu.scr");
    lock_directory_of("MENU.SCR");
    unlock_directory();
    lock_directory_of("MENU.SCR");
    EXPECT_TRUE(found_after_lock("MENU.SCR"));
    EXPECT_EQ(listings, 2);
    unlock_directory();
    // Through the working directory's own descriptor again, from its start.
    EXPECT_EQ(read_host_argument("menu.scr").kind, HostArgument::Kind::dos_reading);
    EXPECT_EQ(listings, 3);
    take_working_directory();
    lock_directory_of("MENU.SCR");
    EXPECT_TRUE(found_after_lock("MENU.SCR"));
    EXPECT_EQ(listings, 4);
}

}  // namespace
}  // namespace textio
