/*
 * Collects output in a buffer and writes it to a descriptor in blocks, keeping the first error
 * met. Characters come in through xsputn() and overflow(), and put() is the one place that writes
 * them. Once an error is kept, later output is dropped, and flush() and close() go on returning
 * that error.
 */
#include "checked_output.h"

#include <cerrno>
#include <cstring>

#include "textio/files/host_files.h"

namespace vsf_command {

Output::Output(int fd) : fd_(fd) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

// Writes what is left but does not close the descriptor. An error met here reaches no caller, so
// call flush() or close() before to learn of it.
Output::~Output() {
    flush();
}

void Output::put(const char* bytes, std::size_t count) {
    // After a failure nothing more is written: a later write could land after a gap.
    if (error_ != 0 || count == 0) return;
    written_ = true;
    textio::host::Transfer done = textio::host::write_block(fd_, bytes, count);
    if (done.error != 0) error_ = done.error;
}

int Output::flush() {
    put(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    // The buffer is emptied even after a failure, so overflow() finds room for its character.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return error_;
}

int Output::close(bool durable) {
    flush();
    if (fd_ < 0) return error_;
    if (durable && error_ == 0) {
        using textio::host::system_calls;
        // EINVAL: a descriptor that cannot be synchronized, nothing lost.
        if (textio::host::retry_interrupted([&] { return system_calls().fsync(fd_); }) != 0 &&
            errno != EINVAL) {
            error_ = errno;
        }
    }
    // The descriptor is closed even after an error, and an earlier error is kept over one from
    // closing.
    int closed = textio::host::close_file(fd_);
    fd_ = -1;
    if (error_ == 0) error_ = closed;
    return error_;
}

Output::int_type Output::overflow(int_type c) {
    flush();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return error_ == 0 ? c : traits_type::eof();
}

std::streamsize Output::xsputn(const char* bytes, std::streamsize count) {
    auto size = static_cast<std::size_t>(count);
    auto room = static_cast<std::size_t>(epptr() - pptr());
    if (size <= room) {
        std::memcpy(pptr(), bytes, size);
        pbump(static_cast<int>(size));
    } else {
        // What does not fit goes straight to the descriptor, after the buffered bytes so that the
        // order holds.
        flush();
        put(bytes, size);
    }
    return error_ == 0 ? count : 0;
}

int Output::sync() {
    return flush() == 0 ? 0 : -1;
}

std::string write_error_message(int error) {
    return std::string("write error: ") + std::strerror(error);
}

}  // namespace vsf_command
