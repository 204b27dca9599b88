#include "vsf/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "textio/core/errors.h"
#include "vsf/error.h"
#include "vsf/line_cursor.h"

namespace vsf {

namespace {

// Large blocks: the library reads whole files in the check, unlike a channel.
constexpr std::size_t cursor_block = 64 * 1024;

std::string system_message(int error) {
    return std::strerror(error);
}

}  // namespace

File::File(const std::string& path) : path_(path) {
    do {
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) throw Error(system_message(errno));
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(fd_);
        throw Error(error == 0 ? "Not a regular file" : system_message(error));
    }
    size_ = info.st_size;
}

File::File(File&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)), size_(other.size_) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        path_ = std::move(other.path_);
        fd_ = std::exchange(other.fd_, -1);
        size_ = other.size_;
    }
    return *this;
}

File::~File() {
    if (fd_ >= 0) ::close(fd_);
}

std::size_t File::read_at(std::int64_t offset, unsigned char* into, std::size_t capacity) const {
    std::size_t done = 0;
    while (done < capacity) {
        ssize_t got = ::pread(fd_, into + done, capacity - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw Error(system_message(errno));
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

LineCursor::LineCursor(const File& file, std::int64_t from)
    : file_(file), read_to_(from), reader_(*this, cursor_block) {}

std::size_t LineCursor::read_block(unsigned char* into, std::size_t capacity) {
    std::size_t got = file_.read_at(read_to_, into, capacity);
    read_to_ += static_cast<std::int64_t>(got);
    return got;
}

std::int64_t LineCursor::position() const {
    return read_to_ - static_cast<std::int64_t>(reader_.buffered());
}

bool LineCursor::next(Line& line) {
    LineView view;
    if (!next(view)) return false;
    line.text.assign(view.text);
    line.number = view.number;
    line.start = view.start;
    line.end = view.end;
    line.ending = view.ending;
    return true;
}

bool LineCursor::next(LineView& line) {
    line.start = position();
    try {
        if (!reader_.next_line(line.text)) return false;
    } catch (const textio::RuntimeError&) {
        throw Error("line " + std::to_string(number_ + 1) + " is longer than " +
                    std::to_string(textio::LineReader::longest_line) + " characters");
    }
    line.number = ++number_;
    line.end = position();
    line.ending = reader_.last_end();
    return true;
}

bool LineCursor::stopped_early() {
    return reader_.at_end() && position() < file_.size();
}

}  // namespace vsf
