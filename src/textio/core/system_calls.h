// The table of the system calls the programs make on files and the terminal, so that tests can
// replace an entry to inject a failure, a short transfer or an interruption; and the one way of
// retrying a call that a signal interrupted. It sits at the bottom because both the files and
// the console call through it. Signal and timer set-up (sigaction, sigprocmask, raise,
// timer_create) stays direct: it moves no data and is not interrupted.
#pragma once

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <termios.h>
#include <time.h>

#include <cerrno>
#include <cstddef>

namespace textio::host {

struct SystemCalls {
    int (*openat)(int dir_fd, const char* path, int flags, mode_t mode);
    ssize_t (*read)(int fd, void* buffer, std::size_t count);
    ssize_t (*pread)(int fd, void* buffer, std::size_t count, off_t offset);
    ssize_t (*write)(int fd, const void* buffer, std::size_t count);
    int (*ftruncate)(int fd, off_t length);
    int (*close)(int fd);
    off_t (*lseek)(int fd, off_t offset, int whence);
    int (*unlinkat)(int dir_fd, const char* path, int flags);
    int (*renameat)(int old_dir_fd, const char* old_path, int new_dir_fd, const char* new_path);
    int (*fstatat)(int dir_fd, const char* path, struct stat* status, int flags);
    int (*fstat)(int fd, struct stat* status);
    int (*fchmod)(int fd, mode_t mode);
    int (*fchown)(int fd, uid_t owner, gid_t group);
    int (*fsync)(int fd);
    /// The directory listing: a directory opened with O_DIRECTORY, then read a bufferful of
    /// kernel records (struct dirent64) at a time until it gives 0.
    ssize_t (*getdents64)(int fd, void* buffer, std::size_t size);
    char* (*getcwd)(char* buffer, std::size_t size);
    int (*flock)(int fd, int operation);
    int (*poll)(struct pollfd* fds, nfds_t count, int timeout_ms);
    int (*tcgetattr)(int fd, struct termios* modes);
    int (*tcsetattr)(int fd, int when, const struct termios* modes);
    int (*tcflush)(int fd, int queue);
    pid_t (*tcgetpgrp)(int fd);
    int (*isatty)(int fd);
    /// ioctl(TIOCGWINSZ): the terminal's rows and columns.
    int (*window_size)(int fd, struct winsize* size);
    int (*nanosleep)(const struct timespec* pause, struct timespec* left);
};
SystemCalls& system_calls();
/// Puts the real system calls back.
void reset_system_calls();

/// Makes `call` again while it fails with EINTR, a signal having interrupted it before it did
/// anything; `on_interrupt` runs before each new try (a resize to draw, a buffer to send).
/// Never for close(): Linux has released the descriptor even when close() reports EINTR.
/// Safe in a signal handler when the call and `on_interrupt` are.
template <typename Call, typename OnInterrupt>
auto retry_interrupted(Call call, OnInterrupt on_interrupt) -> decltype(call()) {
    for (;;) {
        auto result = call();
        if (result != -1 || errno != EINTR) return result;
        on_interrupt();
    }
}

template <typename Call>
auto retry_interrupted(Call call) -> decltype(call()) {
    return retry_interrupted(call, [] {});
}

}  // namespace textio::host
