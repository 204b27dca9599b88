// The console's system calls go through the table and are made again after a signal interrupts
// them, with the console's own work done in between (a resize drawn, a buffer sent).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

#include "textio/console/keyboard.h"
#include "textio/console/terminal.h"
#include "textio/core/system_calls.h"

namespace {

namespace host = textio::host;

int interruptions = 0;

int poll_interrupted_twice(pollfd* fds, nfds_t count, int timeout_ms) {
    if (interruptions < 2) {
        ++interruptions;
        errno = EINTR;
        return -1;
    }
    return ::poll(fds, count, timeout_ms);
}

ssize_t read_interrupted_once(int fd, void* buffer, std::size_t count) {
    // Relies on poll having raised the count to 2: one read fails and the next is real. Without
    // those polls, three reads would fail.
    if (interruptions < 3) {
        ++interruptions;
        errno = EINTR;
        return -1;
    }
    return ::read(fd, buffer, count);
}

// Interrupted, then one byte a call.
ssize_t write_slowly(int fd, const void* buffer, std::size_t count) {
    // Even counts fail and odd counts write, so each byte costs two calls.
    if (interruptions++ % 2 == 0) {
        errno = EINTR;
        return -1;
    }
    return ::write(fd, buffer, std::min<std::size_t>(count, 1));
}

class InterruptedCalls : public testing::Test {
  protected:
    void SetUp() override {
        interruptions = 0;
        ASSERT_EQ(::pipe(pipe_), 0);
    }
    void TearDown() override {
        // Replaced table entries would otherwise stay in force for later tests.
        host::reset_system_calls();
        ::close(pipe_[0]);
        ::close(pipe_[1]);
    }
    int pipe_[2] = {-1, -1};
};

TEST_F(InterruptedCalls, AKeyIsReadAfterEachInterruptionIsHandled) {
    host::system_calls().poll = poll_interrupted_twice;
    host::system_calls().read = read_interrupted_once;
    ASSERT_EQ(::write(pipe_[1], "k", 1), 1);
    int handled = 0;
    textio::FdByteSource source(pipe_[0], [&] { ++handled; });
    EXPECT_EQ(source.next(-1), 'k');
    EXPECT_EQ(interruptions, 3);
    EXPECT_EQ(handled, 3);
}

TEST_F(InterruptedCalls, WriteAllGoesOnAfterInterruptionsAndShortWrites) {
    host::system_calls().write = write_slowly;
    textio::write_all(pipe_[1], "screen");
    host::reset_system_calls();
    // Zero-filled, so the six bytes read are followed by the terminator that the string comparison
    // needs.
    char got[16] = {};
    EXPECT_EQ(::read(pipe_[0], got, sizeof got), 6);
    EXPECT_STREQ(got, "screen");
    // Successful writes are counted too: six bytes at two calls each make 12.
    EXPECT_EQ(interruptions, 12);
}

TEST(RetryInterrupted, RetriesOnlyEintr) {
    int tries = 0;
    int result = host::retry_interrupted([&] {
        // Tries 1 and 2 give EINTR and are repeated; try 3 gives EIO, which must end the loop with
        // errno intact.
        errno = ++tries < 3 ? EINTR : EIO;
        return -1;
    });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(tries, 3);
}

}  // namespace
