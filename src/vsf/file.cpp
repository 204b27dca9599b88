/*
 * Reads a file by byte position, from a descriptor or from memory, and cuts it into lines. The
 * size recorded at the open bounds every read: read_at clips to it and throws when the file now
 * holds less. LineCursor keeps its own position and has its reader fetch blocks through
 * read_block, so a File has no current position to disturb. A rewrite of the same length passes
 * through the reads unnoticed; check_unchanged, called after them, compares the change time as
 * well.
 */
#include "vsf/file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "textio/core/errors.h"
#include "textio/files/host_files.h"
#include "vsf/error.h"
#include "vsf/line_cursor.h"

namespace vsf {

namespace {

// Large blocks: the library reads whole files in the check, unlike a channel.
constexpr std::size_t cursor_block = 64 * 1024;

std::string system_message(int error) {
    return std::strerror(error);
}

[[noreturn]] void cannot_read(const std::string& reason) {
    throw ReadError("cannot be read: " + reason);
}

// One number for both parts, so that one comparison covers them: 2 s and 5 ns give 2000000005. On
// Linux a chmod or a new hard link moves this time too, not only a write.
std::int64_t change_time_ns(const struct stat& info) {
    return static_cast<std::int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
}

// fstat through the system-call table; the errno, or 0.
int status_of(int fd, struct stat& info) {
    using textio::host::system_calls;
    return textio::host::retry_interrupted([&] { return system_calls().fstat(fd, &info); }) == 0
               ? 0
               : errno;
}

}  // namespace

File::File(const std::string& path) : path_(path) {
    // Without O_NONBLOCK the open of a FIFO would wait for a writer before it could be refused.
    // A Linux path, from the process's own working directory.
    textio::host::Opened opened =
        textio::host::open_at(AT_FDCWD, path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (opened.error != 0) throw ReadError(system_message(opened.error));
    fd_ = opened.fd;
    struct stat info {};
    int error = status_of(fd_, info);
    if (error != 0 || !S_ISREG(info.st_mode)) {
        // A constructor that throws never reaches the destructor, so the descriptor is closed here
        // by hand. The status is already saved in `error`, which the close cannot overwrite as it
        // could errno.
        textio::host::close_file(fd_);
        if (error != 0) cannot_read(system_message(error));
        throw ReadError("not a regular file");
    }
    size_ = info.st_size;
    device_ = info.st_dev;
    inode_ = info.st_ino;
    changed_ns_ = change_time_ns(info);
}

// The size is taken before the bytes are moved because size_ is declared before bytes_; members
// initialize in the order of declaration, not of this list.
File::File(std::string name, std::string bytes, InMemory)
    : path_(std::move(name)),
      size_(static_cast<std::int64_t>(bytes.size())),
      bytes_(std::move(bytes)),
      in_memory_(true) {}

File File::in_memory(std::string name, std::string bytes) {
    return File(std::move(name), std::move(bytes), InMemory{});
}

// Taking the descriptor leaves -1 behind, so `other` closes nothing when it is destroyed. Its
// size_ stays, but with in_memory_ false and no descriptor a read inside that size throws EBADF's
// message instead of copying from the emptied string.
File::File(File&& other) noexcept
    : path_(std::move(other.path_)),
      fd_(std::exchange(other.fd_, -1)),
      size_(other.size_),
      device_(other.device_),
      inode_(other.inode_),
      changed_ns_(other.changed_ns_),
      bytes_(std::move(other.bytes_)),
      in_memory_(std::exchange(other.in_memory_, false)) {}

File& File::operator=(File&& other) noexcept {
    // Without this test a self-move would close the descriptor it is about to keep.
    if (this != &other) {
        if (fd_ >= 0) textio::host::close_file(fd_);
        path_ = std::move(other.path_);
        fd_ = std::exchange(other.fd_, -1);
        size_ = other.size_;
        device_ = other.device_;
        inode_ = other.inode_;
        changed_ns_ = other.changed_ns_;
        bytes_ = std::move(other.bytes_);
        in_memory_ = std::exchange(other.in_memory_, false);
    }
    return *this;
}

File::~File() {
    if (fd_ >= 0) textio::host::close_file(fd_);
}

std::string File::read_all() const {
    // The capacity is the whole size, so one read_at either fills the string or throws; a file of
    // size 0 gives an empty string.
    std::string bytes(static_cast<std::size_t>(size_), '\0');
    bytes.resize(read_at(0, reinterpret_cast<unsigned char*>(bytes.data()), bytes.size()));
    return bytes;
}

std::size_t File::read_at(std::int64_t offset, unsigned char* into, std::size_t capacity) const {
    // A position outside the file is no error: 0 bytes tells the caller there is nothing there.
    if (offset < 0 || offset >= size_) return 0;
    // Clipped to what the file held at the open: size 100, offset 90 and capacity 64 want 10
    // bytes.
    std::size_t wanted = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(capacity), size_ - offset));
    if (in_memory_) {
        std::memcpy(into, bytes_.data() + offset, wanted);
        return wanted;
    }
    // A file moved from holds nothing.
    if (fd_ < 0) cannot_read(system_message(EBADF));
    textio::host::Transfer got =
        textio::host::read_at(fd_, into, wanted, static_cast<off_t>(offset));
    if (got.error != 0) cannot_read(system_message(got.error));
    // `wanted` never passes the recorded size, so a short count means the file shrank. Opened at
    // 100 bytes and cut to 95, a read of 10 at offset 90 gets 5 and the message names byte 95.
    if (got.count < wanted) {
        cannot_read("it ended at byte " +
                    std::to_string(offset + static_cast<std::int64_t>(got.count)) +
                    ", shorter than when it was opened (" + std::to_string(size_) + " bytes)");
    }
    return wanted;
}

void File::check_unchanged() const {
    // Bytes in memory have no file behind them to change, and a file moved from has nothing to
    // compare.
    if (in_memory_ || fd_ < 0) return;
    struct stat info {};
    int error = status_of(fd_, info);
    if (error != 0) cannot_read(system_message(error));
    if (info.st_size != size_ || change_time_ns(info) != changed_ns_) {
        cannot_read("it changed while it was read");
    }
}

LineCursor::LineCursor(const File& file, std::int64_t from)
    : file_(file), read_to_(from), reader_(*this, cursor_block) {}

// The reader calls this for its next block, so read_to_ runs ahead of the lines handed out.
std::size_t LineCursor::read_block(unsigned char* into, std::size_t capacity) {
    std::size_t got = file_.read_at(read_to_, into, capacity);
    read_to_ += static_cast<std::int64_t>(got);
    return got;
}

// Bytes fetched less those not yet consumed: after one block of 65536 with 65000 still buffered,
// the position is 536.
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
    // Taken before the read, which moves the position past the line.
    line.start = position();
    try {
        if (!reader_.next_line(line.text)) return false;
    } catch (const textio::RuntimeError&) {
        // number_ still counts the last good line, hence the + 1. A ReadError from read_block is
        // not a textio::RuntimeError, so this handler does not turn it into a complaint about line
        // length.
        throw Error("line " + std::to_string(number_ + 1) + " is longer than " +
                    std::to_string(textio::LineReader::longest_line) + " characters");
    }
    line.number = ++number_;
    // The position is now past the terminator, so the byte at end - 1 is the terminator's last;
    // terminator_of_first_line relies on that.
    line.end = position();
    line.ending = reader_.last_end();
    return true;
}

// The reader is at its end after a normal read too; only a position short of the recorded size
// tells the two apart.
bool LineCursor::stopped_early() {
    return reader_.at_end() && position() < file_.size();
}

}  // namespace vsf
