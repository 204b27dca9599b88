#include "textio/files/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "textio/core/errors.h"

namespace textio::host {

namespace {

// The directory that relative host paths start from.
int the_base_directory = AT_FDCWD;

FileKind kind_of(const struct stat& st) {
    FileKind kind;
    kind.regular = S_ISREG(st.st_mode);
    kind.directory = S_ISDIR(st.st_mode);
    kind.symbolic_link = S_ISLNK(st.st_mode);
    kind.owner_writable = (st.st_mode & S_IWUSR) != 0;
    kind.device = st.st_dev;
    kind.inode = st.st_ino;
    kind.size = st.st_size;
    return kind;
}

// Access refused: "a read-only file, a directory".
bool is_refused(int error) {
    return error == EACCES || error == EPERM || error == EROFS || error == EISDIR;
}

// Another program holds the file: busy, being executed, or under a mandatory lock.
bool is_conflict(int error) {
    return error == ETXTBSY || error == EBUSY || error == EAGAIN || error == EWOULDBLOCK;
}

bool is_out_of_handles(int error) {
    return error == EMFILE || error == ENFILE;
}

// Appends the names of a bufferful of directory records, "." and ".." left out.
void take_names(const char* records, std::size_t size, NameList& names) {
    std::size_t at = 0;
    while (at < size) {
        unsigned short length;
        std::memcpy(&length, records + at + offsetof(struct dirent64, d_reclen), sizeof length);
        std::string_view name(records + at + offsetof(struct dirent64, d_name));
        if (name != "." && name != "..") names.add(name);
        at += length;
    }
}

}  // namespace

void set_base_directory(int fd) {
    if (the_base_directory >= 0) close_file(the_base_directory);
    the_base_directory = fd >= 0 ? fd : AT_FDCWD;
}

int base_directory() {
    return the_base_directory;
}

Opened open_file(const std::string& path, int flags, mode_t mode) {
    return open_at(base_directory(), path, flags, mode);
}

Opened open_at(int directory, const std::string& name, int flags, mode_t mode) {
    int fd = retry_interrupted(
        [&] { return system_calls().openat(directory, name.c_str(), flags | O_CLOEXEC, mode); });
    return fd >= 0 ? Opened{fd, 0} : Opened{-1, errno};
}

Transfer read_block(int fd, void* buffer, std::size_t count) {
    ssize_t got = retry_interrupted([&] { return system_calls().read(fd, buffer, count); });
    if (got < 0) return Transfer{0, errno};
    return Transfer{static_cast<std::size_t>(got), 0};
}

Transfer read_at(int fd, void* buffer, std::size_t count, off_t offset) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    Transfer done;
    while (done.count < count) {
        ssize_t got = retry_interrupted([&] {
            return system_calls().pread(fd, bytes + done.count, count - done.count,
                                        offset + static_cast<off_t>(done.count));
        });
        if (got < 0) done.error = errno;
        if (got <= 0) break;
        done.count += static_cast<std::size_t>(got);
    }
    return done;
}

Transfer write_block(int fd, const void* buffer, std::size_t count) {
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    Transfer done;
    while (done.count < count) {
        ssize_t put = retry_interrupted(
            [&] { return system_calls().write(fd, bytes + done.count, count - done.count); });
        if (put <= 0) {
            // A write that takes nothing without an error means the medium took no more.
            done.error = put < 0 ? errno : ENOSPC;
            break;
        }
        done.count += static_cast<std::size_t>(put);
    }
    return done;
}

int seek_to(int fd, off_t offset) {
    off_t at = retry_interrupted([&] { return system_calls().lseek(fd, offset, SEEK_SET); });
    return at < 0 ? errno : 0;
}

int cut_to_zero(int fd) {
    // An empty file is left as it is: on ext4 a cut marks the file to be written out to the disk
    // at its close, which a short run would then wait for.
    FileKind kind = descriptor_kind(fd);
    if (kind.error == 0 && kind.size == 0) return 0;
    int done = retry_interrupted([&] { return system_calls().ftruncate(fd, 0); });
    return done == 0 ? 0 : errno;
}

int close_file(int fd) {
    if (system_calls().close(fd) == 0) return 0;
    // Linux releases the descriptor even when close() reports EINTR; retrying could close a
    // descriptor that another open has reused meanwhile.
    return errno == EINTR ? 0 : errno;
}

int remove_at(int directory, const std::string& name) {
    int done =
        retry_interrupted([&] { return system_calls().unlinkat(directory, name.c_str(), 0); });
    return done == 0 ? 0 : errno;
}

int lock_exclusive(int fd, bool wait) {
    int operation = wait ? LOCK_EX : LOCK_EX | LOCK_NB;
    return retry_interrupted([&] { return system_calls().flock(fd, operation); }) == 0 ? 0 : errno;
}

void pause_for(int milliseconds) {
    struct timespec pause {
        milliseconds / 1000, (milliseconds % 1000) * 1000000L
    };
    system_calls().nanosleep(&pause, nullptr);
}

FileKind kind_at(int directory, const std::string& name, bool follow_links) {
    struct stat st;
    int flags = follow_links ? 0 : AT_SYMLINK_NOFOLLOW;
    int done = retry_interrupted(
        [&] { return system_calls().fstatat(directory, name.c_str(), &st, flags); });
    return done == 0 ? kind_of(st) : FileKind{errno};
}

FileKind descriptor_kind(int fd) {
    struct stat st;
    int done = retry_interrupted([&] { return system_calls().fstat(fd, &st); });
    return done == 0 ? kind_of(st) : FileKind{errno};
}

std::optional<DirectoryState> directory_state(int fd) {
    struct stat st;
    if (retry_interrupted([&] { return system_calls().fstat(fd, &st); }) != 0) return std::nullopt;
    return DirectoryState{st.st_dev,          st.st_ino,         st.st_mtim.tv_sec,
                          st.st_mtim.tv_nsec, st.st_ctim.tv_sec, st.st_ctim.tv_nsec};
}

int list_directory(const std::string& path, std::vector<std::string>& names) {
    Opened opened = open_file(path, O_RDONLY | O_DIRECTORY);
    if (opened.error != 0) return opened.error;
    NameList list;
    int error = list_directory(opened.fd, list);
    close_file(opened.fd);
    for (std::string_view name : list) names.emplace_back(name);
    return error;
}

int list_directory(int directory, NameList& names) {
    alignas(struct dirent64) char records[32768];
    for (;;) {
        ssize_t got = retry_interrupted(
            [&] { return system_calls().getdents64(directory, records, sizeof records); });
        // A directory removed while it is open reads as an empty one, as readdir(3) has it.
        if (got <= 0) return got < 0 && errno != ENOENT ? errno : 0;
        // A record of a short name takes 24 to 32 bytes: room for about as many names at once.
        names.reserve_more(static_cast<std::size_t>(got) / 24);
        take_names(records, static_cast<std::size_t>(got), names);
    }
}

std::optional<std::string> working_directory() {
    std::string buffer(256, '\0');
    for (;;) {
        if (system_calls().getcwd(buffer.data(), buffer.size()) != nullptr) {
            return std::string(buffer.c_str());
        }
        if (errno != ERANGE) return std::nullopt;
        buffer.resize(buffer.size() * 2);
    }
}

ErrorNumber input_open_error(int error) {
    if (error == ENOTDIR) return error::path_not_found;
    if (is_refused(error)) return error::path_file_access_error;
    if (is_conflict(error)) return error::permission_denied;
    if (error == EIO) return error::device_io_error;
    // The missing file above all, but also no free file handle and every other reason.
    return error::file_not_found;
}

ErrorNumber output_open_error(int error, bool creating) {
    // The directory checked a moment ago has gone.
    if (error == ENOENT || error == ENOTDIR) return error::path_not_found;
    if (is_refused(error)) return error::path_file_access_error;
    if (is_conflict(error)) return error::permission_denied;
    if (error == EIO) return error::device_io_error;
    if (is_out_of_handles(error) || error == ENOSPC || error == EDQUOT)
        return error::too_many_files;
    return creating ? error::path_file_access_error : error::too_many_files;
}

ErrorNumber directory_error(int error, bool for_output) {
    if (error == ENOENT || error == ENOTDIR) return error::path_not_found;
    return for_output ? output_open_error(error, false) : input_open_error(error);
}

ErrorNumber transfer_error(int error) {
    if (error == EIO) return error::device_io_error;
    if (is_conflict(error)) return error::permission_denied;
    return error::path_file_access_error;
}

bool is_disk_full(int error) {
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

ErrorNumber delete_error(int error) {
    if (is_refused(error)) return error::path_file_access_error;
    if (error == EIO) return error::device_io_error;
    return error::file_not_found;
}

ErrorNumber close_error(int error) {
    // Network file systems report a full disk only at the close.
    if (is_disk_full(error)) return error::disk_full;
    return transfer_error(error);
}

}  // namespace textio::host
