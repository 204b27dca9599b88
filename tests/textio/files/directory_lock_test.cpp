// The directory lock: which directory a name locks, moving it, giving it up.
#include "textio/files/directory_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "support/scratch_dir.h"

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
    void TearDown() override { unlock_directory(); }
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

}  // namespace
}  // namespace textio
