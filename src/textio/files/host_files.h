// The thin layer of POSIX calls under the file channels, made through the system-call table, and
// the sorting of their errno values into run-time error numbers.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "textio/core/errors.h"
#include "textio/core/system_calls.h"
#include "textio/files/name_list.h"

namespace textio::host {

/// Bytes moved, and the errno that stopped the transfer early (0 when nothing went wrong).
struct Transfer {
    std::size_t count = 0;
    int error = 0;
};

/// A descriptor, or the errno of a failed open.
struct Opened {
    int fd = -1;
    int error = 0;
};

/// What a name or descriptor is.
struct FileKind {
    int error = 0;
    bool regular = false;
    bool directory = false;
    /// Only where links are not followed.
    bool symbolic_link = false;
    /// The owner write bit: without it a regular file is read-only, for root too.
    bool owner_writable = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
};

/// A directory's identity and change state: while they stay the same, so do its entries.
struct DirectoryState {
    dev_t device = 0;
    ino_t inode = 0;
    time_t modified_seconds = 0;
    long modified_nanoseconds = 0;
    time_t changed_seconds = 0;
    long changed_nanoseconds = 0;
    bool operator==(const DirectoryState&) const = default;
};

/// Relative host paths below start from this directory descriptor, which is then owned here and
/// closed when another one is set; -1 goes back to the process's working directory.
void set_base_directory(int fd);
/// That descriptor, or AT_FDCWD.
int base_directory();

/// open(2) with close-on-exec, retried after EINTR.
Opened open_file(const std::string& path, int flags, mode_t mode = 0);
/// openat(2) of a name in an open directory, with close-on-exec, retried after EINTR.
Opened open_at(int directory, const std::string& name, int flags, mode_t mode = 0);
/// One read() of up to `count` bytes, retried after EINTR.
Transfer read_block(int fd, void* buffer, std::size_t count);
/// pread() from `offset` until `count` bytes or the end of the file, retried after EINTR.
Transfer read_at(int fd, void* buffer, std::size_t count, off_t offset);
/// Writes `count` bytes, going on after a partial write until done or refused.
Transfer write_block(int fd, const void* buffer, std::size_t count);
/// These return 0 or the errno.
int seek_to(int fd, off_t offset);
int cut_to_zero(int fd);
int close_file(int fd);
/// unlinkat(2) of a name in an open directory.
int remove_at(int directory, const std::string& name);
/// flock(2) with LOCK_EX, and LOCK_NB unless `wait`.
int lock_exclusive(int fd, bool wait);
/// Sleeps for about `milliseconds`; an interruption cuts it short.
void pause_for(int milliseconds);

/// What a name in an open directory is, symbolic links followed or not.
FileKind kind_at(int directory, const std::string& name, bool follow_links);
FileKind descriptor_kind(int fd);
/// The state of an open directory by fstat; nothing when the system cannot give it.
std::optional<DirectoryState> directory_state(int fd);
/// The entry names of a directory in the order it gives them, "." and ".." left out; returns 0
/// or the errno.
int list_directory(const std::string& path, std::vector<std::string>& names);
/// The same from an open directory, read on from where its reading stands: the start for a new
/// descriptor.
int list_directory(int directory, NameList& names);
/// The process's working directory by getcwd; nothing when the system cannot give it.
std::optional<std::string> working_directory();

/// Errors of an open for input: 53, 57, 70, 75 or 76.
ErrorNumber input_open_error(int error);
/// Errors of an open for output, of an existing file or of one being created: 57, 67, 70, 75, 76.
ErrorNumber output_open_error(int error, bool creating);
/// Errors of a directory on the way to the file, for an open: 76 when it is missing.
ErrorNumber directory_error(int error, bool for_output);
/// A read, write, cut or seek that the system refuses: 57, 70 or 75.
ErrorNumber transfer_error(int error);
/// A write that stopped because the file system is full.
bool is_disk_full(int error);
/// Errors of delete_file, which knows only 53, 57 and 75.
ErrorNumber delete_error(int error);
/// Errors of the system's close: 57, 61, 70 or 75.
ErrorNumber close_error(int error);

}  // namespace textio::host
