// Console text as it goes to a redirected standard output: bytes unchanged, CR LF line ends,
// and the column the fit rule and tab_to use in place of the screen's.
#pragma once

#include <string>
#include <string_view>

#include "textio/console/print_forms.h"
#include "textio/text/short_copy.h"

namespace textio {

/// Composes the redirected output and counts its column; nothing wraps.
class StreamForm {
  public:
    /// From 1; not bounded by the screen width, so an item after a long one starts a new line.
    int column() const { return column_; }
    void write_char(unsigned char c);
    /// The bytes of an item at once; the same as writing them one by one.
    void write_text(std::string_view text);
    /// write_text for bytes known to hold no control byte.
    void write_plain(std::string_view text) {
        append(text);
        column_ += static_cast<int>(text.size());
    }
    /// write_plain_items where the room kept takes the items and their line ends and leaves no
    /// more than `limit` bytes pending; false, with nothing written, otherwise.
    bool write_plain_items_within(std::string_view both, std::size_t first_size,
                                  std::size_t limit) {
        // Each item may start a new line: two line ends at most.
        std::size_t most = pending_size_ + both.size() + 4;
        if (most > limit || most > room_.size()) return false;
        write_plain_items(both, first_size);
        return true;
    }
    /// Two printed items of such bytes that stand side by side in `both`, the first of
    /// `first_size` bytes (neither of them empty), each after the fit rule: on a new line first
    /// when it does not fit the rest of this one. Copied at once when the second fits after the
    /// first.
    void write_plain_items(std::string_view both, std::size_t first_size) {
        // The usual case: both fit the rest of the line, so neither starts a new one.
        if (static_cast<long>(both.size()) <= ScreenModel::width + 1 - column_) {
            write_plain(both);
            return;
        }
        if (starts_new_line(first_size, column_)) end_line();
        std::size_t second_size = both.size() - first_size;
        if (starts_new_line(second_size, column_ + static_cast<int>(first_size))) {
            write_plain(both.substr(0, first_size));
            end_line();
            write_plain(both.substr(first_size));
            return;
        }
        write_plain(both);
    }
    void end_line() {
        if (room_.size() - pending_size_ < 2) grow(2);
        room_[pending_size_++] = '\r';
        room_[pending_size_++] = '\n';
        column_ = 1;
    }
    bool has_pending() const { return pending_size_ != 0; }
    std::size_t pending_size() const { return pending_size_; }
    /// The bytes composed since the last `clear`.
    std::string_view pending() const { return std::string_view(room_.data(), pending_size_); }
    /// Forgets the pending bytes, keeping the room they took for the next ones.
    void clear() { pending_size_ = 0; }

  private:
    void advance(unsigned char c);
    // A plain copy into room kept from earlier output: every progress row passes through here.
    void append(std::string_view bytes) {
        if (bytes.size() > room_.size() - pending_size_) grow(bytes.size());
        copy_short(room_.data() + pending_size_, bytes.data(), bytes.size());
        pending_size_ += bytes.size();
    }
    void grow(std::size_t more);
    std::string room_;  // the pending bytes are its first pending_size_ bytes
    std::size_t pending_size_ = 0;
    int column_ = 1;
};

}  // namespace textio
