/*
 * Holds the one table of calls that callers reach through system_calls. It is handed out by
 * reference, so a replaced entry serves every later call made through the table until
 * reset_system_calls copies the real functions back.
 */
#include "textio/core/system_calls.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace textio::host {

namespace {

// The C library declares openat with a variadic mode.
int real_openat(int dir_fd, const char* path, int flags, mode_t mode) {
    return ::openat(dir_fd, path, flags, mode);
}

int real_window_size(int fd, struct winsize* size) {
    return ::ioctl(fd, TIOCGWINSZ, size);
}

constexpr SystemCalls real_calls() {
    // Entries match the fields by position; close, fsync and isatty share a signature, so swapping
    // them would still compile.
    return SystemCalls{real_openat, ::read,      ::pread,    ::write,          ::ftruncate,
                       ::close,     ::lseek,     ::unlinkat, ::renameat,       ::fstatat,
                       ::fstat,     ::fchmod,    ::fchown,   ::fsync,          ::getdents64,
                       ::getcwd,    ::flock,     ::poll,     ::tcgetattr,      ::tcsetattr,
                       ::tcflush,   ::tcgetpgrp, ::isatty,   real_window_size, ::nanosleep};
}

SystemCalls the_calls = real_calls();

}  // namespace

SystemCalls& system_calls() {
    return the_calls;
}

void reset_system_calls() {
    the_calls = real_calls();
}

}  // namespace textio::host
