#include "replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ext/stdio_filebuf.h>
#include <memory>
#include <ostream>

#include "vsf/error.h"

namespace vsf_command {

namespace {

// A new file's permissions: what the umask leaves of rw for all, as the shell would create it.
mode_t new_file_mode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Writes into an open descriptor, which it closes; 0 or the errno of the first failure.
int write_into(int fd, const std::function<void(std::ostream&)>& write) {
    __gnu_cxx::stdio_filebuf<char> buffer(fd, std::ios::out | std::ios::binary);
    std::ostream out(&buffer);
    errno = 0;
    write(out);
    out.flush();
    int error = out ? 0 : (errno != 0 ? errno : EIO);
    if (buffer.close() == nullptr && error == 0) error = errno != 0 ? errno : EIO;
    return error;
}

void fail_if(int error) {
    if (error != 0) throw vsf::Error(std::strerror(error));
}

// The file a link names: replaced, it stays the link's, and the link stays a link.
std::string followed(const std::string& path) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), std::free);
    return real ? std::string(real.get()) : path;
}

}  // namespace

void replace_file(const std::string& named, const std::function<void(std::ostream&)>& write) {
    std::string path = followed(named);
    struct stat existing {};
    bool exists = ::stat(path.c_str(), &existing) == 0;
    // A device or a pipe (/dev/stdout, /dev/full) is written as it is, never replaced.
    if (exists && !S_ISREG(existing.st_mode)) {
        int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        fail_if(fd < 0 ? errno : 0);
        fail_if(write_into(fd, write));
        return;
    }
    std::string temporary = path + ".vsf-XXXXXX";
    int fd = ::mkstemp(temporary.data());
    fail_if(fd < 0 ? errno : 0);
    int error = ::fchmod(fd, exists ? existing.st_mode & 07777 : new_file_mode()) == 0 ? 0 : errno;
    if (exists) {
        // The owner too where the user may give it (root mending another's file); a user who
        // may not becomes the owner, as any editor's save would make them.
        [[maybe_unused]] int owned = ::fchown(fd, existing.st_uid, existing.st_gid);
    }
    try {
        int written = write_into(fd, write);
        if (error == 0) error = written;
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) ::unlink(temporary.c_str());
    fail_if(error);
}

}  // namespace vsf_command
