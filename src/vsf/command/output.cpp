#include "output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "vsf/error.h"

namespace vsf_command {

namespace {

[[noreturn]] void fail(int error) {
    throw vsf::Error(std::strerror(error));
}

void write_all(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) fail(errno);
        done += static_cast<std::size_t>(wrote);
    }
}

// The mode a new file gets; an existing file keeps its own.
mode_t mode_for(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return info.st_mode & 07777;
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

std::string temporary_pattern(const std::string& path) {
    std::size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    return dir + "." + base + ".XXXXXX";
}

// A device or pipe (/dev/stdout, a FIFO) takes the bytes as a stream: nothing to put in place.
bool is_stream(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

void write_stream(const std::string& path, const std::string& bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) fail(errno);
    try {
        write_all(fd, bytes);
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (::close(fd) != 0) fail(errno);
}

// A link is followed, so that the file it names is replaced and the link stays.
std::string real_target(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return path;
    std::string target = resolved;
    std::free(resolved);
    return target;
}

void write_file(const std::string& asked, const std::string& bytes) {
    if (is_stream(asked)) {
        write_stream(asked, bytes);
        return;
    }
    std::string path = real_target(asked);
    std::string temporary = temporary_pattern(path);
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) fail(errno);
    try {
        if (::fchmod(fd, mode_for(path)) != 0) fail(errno);
        write_all(fd, bytes);
        if (::fsync(fd) != 0 && errno != EINVAL) fail(errno);
        int closed = ::close(fd);
        fd = -1;
        if (closed != 0) fail(errno);
        if (::rename(temporary.c_str(), path.c_str()) != 0) fail(errno);
    } catch (...) {
        if (fd >= 0) ::close(fd);
        ::unlink(temporary.c_str());
        throw;
    }
}

}  // namespace

void deliver(const std::optional<std::string>& path, const std::string& bytes) {
    if (path) {
        write_file(*path, bytes);
        return;
    }
    std::cout.flush();
    write_all(STDOUT_FILENO, bytes);
}

}  // namespace vsf_command
