// Keys from the bytes a terminal sends: control characters as they are, escape sequences read
// whole up to their final byte and matched, and a lone Esc told apart by a short wait.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

namespace textio {

/// Where key bytes come from. `next` waits up to `timeout_ms` (forever when negative) and
/// gives a byte 0 to 255, `timed_out`, or `ended` for the end of the input.
class ByteSource {
  public:
    static constexpr int timed_out = -2;
    static constexpr int ended = -1;
    virtual ~ByteSource() = default;
    virtual int next(int timeout_ms) = 0;
};

/// Bytes from a file descriptor, read one at a time. `on_interrupt` runs when a signal breaks a
/// wait (a resized or continued terminal is drawn again that way).
class FdByteSource : public ByteSource {
  public:
    FdByteSource(int fd, std::function<void()> on_interrupt = {})
        : fd_(fd), on_interrupt_(std::move(on_interrupt)) {}
    int next(int timeout_ms) override;

  private:
    int fd_;
    std::function<void()> on_interrupt_;
};

/// The action of the escape sequence whose bytes after ESC are `sequence` (such as "[1;5D").
int match_escape_sequence(std::string_view sequence);

/// Decodes the keys of a terminal into action codes (textio/keys.h) and typed bytes.
class KeyReader {
  public:
    /// How long the byte after ESC may take to make it a sequence.
    static constexpr int escape_wait_ms = 100;
    /// How long the rest of a sequence may take once ESC [ or ESC O has come.
    static constexpr int sequence_wait_ms = 1000;

    /// The next key, or key::end_of_input.
    int read(ByteSource& source);

  private:
    int next_byte(ByteSource& source, int timeout_ms);
    int read_escape(ByteSource& source);

    std::optional<int> held_;  // a byte read after a lone ESC, given out next
};

}  // namespace textio
