#include "textio/files/directory_lock.h"

#include <fcntl.h>

#include <cerrno>
#include <optional>
#include <string>

#include "textio/files/dos_host.h"
#include "textio/files/dos_path.h"
#include "textio/files/host_files.h"

namespace textio {

namespace {

// The descriptor of the locked directory; the lock lives as long as it is open.
int locked_fd = -1;

// The host directory that the channels would put the named file in.
std::optional<std::string> host_directory_of(const Text& file_name) {
    try {
        DosPath path = canonical_path(file_name.view(), host_current_directory);
        if (path.components.empty()) return std::nullopt;
        HostDirectory dir = resolve_directory(path);
        if (dir.error != 0) return std::nullopt;
        return dir.host;
    } catch (const RuntimeError&) {
        // A name the channels refuse: the operation that uses it raises the error itself.
        return std::nullopt;
    }
}

// 0, or the errno of a file system that cannot lock (ENOLCK, EOPNOTSUPP; NFS gives EBADF for
// a descriptor opened for reading).
int lock_exclusive(int fd, void (*before_waiting)()) {
    int error = host::lock_exclusive(fd, false);
    if (error != EWOULDBLOCK) return error;
    if (before_waiting) before_waiting();
    return host::lock_exclusive(fd, true);
}

}  // namespace

void lock_directory_of(const Text& file_name, void (*before_waiting)()) {
    unlock_directory();
    std::optional<std::string> directory = host_directory_of(file_name);
    if (!directory) return;
    host::Opened opened = host::open_file(*directory, O_RDONLY | O_DIRECTORY);
    if (opened.error != 0) return;
    if (lock_exclusive(opened.fd, before_waiting) != 0) {
        host::close_file(opened.fd);
        return;
    }
    locked_fd = opened.fd;
}

void unlock_directory() {
    if (locked_fd < 0) return;
    // Closing the only descriptor of the open file description releases its lock.
    host::close_file(locked_fd);
    locked_fd = -1;
}

}  // namespace textio
