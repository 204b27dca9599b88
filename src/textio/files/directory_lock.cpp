#include "textio/files/directory_lock.h"

#include <cerrno>

#include "textio/files/dos_host.h"
#include "textio/files/dos_path.h"
#include "textio/files/host_files.h"

namespace textio {

namespace {

// How long a run that cannot wait for the lock by the waiting call pauses between its tries.
constexpr int poll_interval_ms = 20;

// The held directory that the channels would put the named file in: its descriptor, or -1.
int directory_of(const Text& file_name) {
    try {
        DosPath path = canonical_path(file_name.view(), host_current_directory);
        if (path.components.empty()) return -1;
        HostDirectory dir = find_directory(path);
        return dir.error == 0 ? dir.fd : -1;
    } catch (const RuntimeError&) {
        // A name the channels refuse: the operation that uses it raises the error itself.
        return -1;
    }
}

// Waits for the lock that another run holds. Once that run is known to hold it, nothing goes on
// without it: a waiting call that fails (ENOLCK, EIO, a network file system's lock service)
// gives way to tries of the non-blocking form, until one takes the lock.
void wait_for_lock(int fd) {
    while (host::lock_exclusive(fd, true) != 0) {
        if (host::lock_exclusive(fd, false) == 0) return;
        host::pause_for(poll_interval_ms);
    }
}

}  // namespace

void lock_directory_of(const Text& file_name, void (*before_waiting)()) {
    unlock_directory();
    hold_directories();
    int fd = directory_of(file_name);
    if (fd < 0) {
        directory_locked(false);
        return;
    }
    int error = host::lock_exclusive(fd, false);
    directory_locked(error == 0);
    // Any other error is a file system that cannot lock (ENOLCK, EOPNOTSUPP; NFS gives EBADF for
    // a descriptor opened for reading): the run goes on without a lock.
    if (error != EWOULDBLOCK) return;
    if (before_waiting) before_waiting();
    wait_for_lock(fd);
    // The run waited for has written in the directory.
    forget_listings();
}

void unlock_directory() {
    // Closing the only descriptor of the open file description releases its lock.
    release_directories();
}

}  // namespace textio
