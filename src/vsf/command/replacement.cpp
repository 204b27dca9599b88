#include "replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>

#include "textio/files/host_files.h"

namespace vsf_command {

namespace {

using textio::host::retry_interrupted;
using textio::host::system_calls;

// The file a symbolic link leads to; the path itself when it is none or leads nowhere yet.
std::string followed(const std::string& path) {
    struct stat link {};
    int done = retry_interrupted(
        [&] { return system_calls().fstatat(AT_FDCWD, path.c_str(), &link, AT_SYMLINK_NOFOLLOW); });
    if (done != 0 || !S_ISLNK(link.st_mode)) return path;
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

std::string directory_part(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string name_part(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A hidden name beside the target that no other file has: ".NAME.vsf-XXXXXX".
textio::host::Opened make_new_file(const std::string& target, std::string& name) {
    std::random_device seed;
    std::mt19937 random(seed());
    textio::host::Opened opened{-1, EEXIST};
    for (int attempt = 0; attempt < 100 && opened.error == EEXIST; ++attempt) {
        name = directory_part(target) + "." + name_part(target) + ".vsf-" +
               std::to_string(random() % 1000000);
        opened = textio::host::open_at(AT_FDCWD, name, O_WRONLY | O_CREAT | O_EXCL, 0666);
    }
    return opened;
}

}  // namespace

Replacement::Replacement(const std::string& path) : target_(followed(path)) {
    struct stat old {};
    bool exists = retry_interrupted([&] {
                      return system_calls().fstatat(AT_FDCWD, target_.c_str(), &old, 0);
                  }) == 0;
    if (!exists && errno != ENOENT) {
        open_error_ = errno;
        return;
    }
    textio::host::Opened opened;
    if (exists && S_ISDIR(old.st_mode)) {
        open_error_ = EISDIR;
        return;
    }
    if (exists && !S_ISREG(old.st_mode)) {
        opened = textio::host::open_at(AT_FDCWD, target_, O_WRONLY | O_NOCTTY);
    } else {
        opened = make_new_file(target_, temporary_);
        if (opened.error != 0) temporary_.clear();
        // The new file takes the place of the old one, and its permissions with it; its owner
        // too where the user may give it (root mending another's file), else the user becomes
        // the owner, as any editor's save would make them.
        if (opened.error == 0 && exists) {
            [[maybe_unused]] int owned = system_calls().fchown(opened.fd, old.st_uid, old.st_gid);
            system_calls().fchmod(opened.fd, old.st_mode & 07777);
        }
    }
    open_error_ = opened.error;
    if (open_error_ != 0) return;
    output_ = std::make_unique<Output>(opened.fd);
    stream_.rdbuf(output_.get());
}

Replacement::~Replacement() {
    if (output_) output_->close();
    if (!committed_ && !temporary_.empty()) textio::host::remove_at(AT_FDCWD, temporary_);
}

int Replacement::commit() {
    if (open_error_ != 0) return open_error_;
    // On the disk before the rename, so that a crash leaves the old file or the whole new one.
    int error = output_->close(!temporary_.empty());
    if (error == 0 && !temporary_.empty()) {
        int renamed = retry_interrupted([&] {
            return system_calls().renameat(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str());
        });
        if (renamed != 0) error = errno;
    }
    committed_ = error == 0;
    return error;
}

}  // namespace vsf_command
