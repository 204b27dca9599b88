// Output whose every write is checked: a stream buffer over a descriptor, written through the
// system-call table, that keeps the first error instead of losing it as a stream would. The
// command's standard output, and the files it replaces, are written through it.
#pragma once

#include <array>
#include <streambuf>
#include <string>

namespace vsf_command {

class Output final : public std::streambuf {
  public:
    /// Writes to `fd`, which stays open until close() or the caller's own.
    explicit Output(int fd);
    ~Output() override;
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    /// Writes out what is buffered; the first errno met so far, or 0.
    int flush();
    /// Flushes and closes the descriptor; the first errno of any write or of the close, or 0.
    /// With `durable`, the bytes reach the disk first (a file about to replace another).
    int close(bool durable = false);
    /// Whether anything reached the descriptor, or was refused by it.
    bool written() const { return written_; }
    /// The first errno a write met, or 0.
    int error() const { return error_; }

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* bytes, std::streamsize count) override;
    int sync() override;

  private:
    void put(const char* bytes, std::size_t count);

    int fd_;
    int error_ = 0;
    bool written_ = false;
    std::array<char, 64 * 1024> buffer_{};
};

/// "write error: No space left on device": what a failed write or close is reported as.
std::string write_error_message(int error);

}  // namespace vsf_command
