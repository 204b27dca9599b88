// Console text as it goes to a redirected standard output: bytes unchanged, CR LF line ends,
// and the column the fit rule and tab_to use in place of the screen's.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "textio/console/print_forms.h"
#include "textio/text/short_copy.h"

namespace textio {

/// Redirected text waits while it is no more than this: a file or a pipe takes it in writes of
/// about this size. Never held across a prompt or a key wait, nor past the program's end.
inline constexpr std::size_t redirected_hold = 65536;

/// Bytes kept for composing: grown and never shrunk, and not filled when made, so that room kept
/// for a large hold costs nothing until it is written to.
class ComposeRoom {
  public:
    char* data() { return bytes_.get(); }
    const char* data() const { return bytes_.get(); }
    std::size_t size() const { return size_; }
    char& operator[](std::size_t at) { return bytes_[at]; }
    /// At least `size` bytes, the first `keep` of them kept.
    void grow_to(std::size_t size, std::size_t keep) {
        if (size <= size_) return;
        std::unique_ptr<char[]> bigger(new char[size]);
        if (keep != 0) std::memcpy(bigger.get(), bytes_.get(), keep);
        bytes_ = std::move(bigger);
        size_ = size;
    }

  private:
    std::unique_ptr<char[]> bytes_;
    std::size_t size_ = 0;
};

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
    /// Readies the room for write_row_within: rows are taken while no more than `limit` bytes
    /// are pending.
    void reserve_rows(std::size_t limit) {
        // With room for the usual items past the limit too, after which the text is sent: the
        // room then never grows, and the memory stays as it is.
        room_.grow_to(limit + item_headroom, pending_size_);
        row_limit_ = limit;
    }
    /// The bytes write_row_within copies whole: a row's buffer must be readable so far.
    static constexpr std::size_t row_copy = 32;
    /// Room kept by reserve_rows past its limit.
    static constexpr std::size_t item_headroom = 4096;
    static_assert(item_headroom >= row_copy + 2);
    /// write_plain_items for the usual progress row, of at most row_copy bytes: the two items
    /// written together, on a new line first when neither fits the rest of this one, while the
    /// pending bytes stay within the limit of reserve_rows; false, with nothing written,
    /// otherwise (a first item that fits where the whole does not among them). `both` must be
    /// readable row_copy bytes from its start.
    bool write_row_within(std::string_view both, std::size_t first_size) {
        std::size_t after = pending_size_ + both.size() + 2;
        long left = ScreenModel::width + 1 - column_;
        if (after > row_limit_) return false;
        if (static_cast<long>(both.size()) > left) {
            if (column_ == 1 || static_cast<long>(first_size) <= left) return false;
            // end_line's bytes without its test for room, which reserve_rows' headroom makes
            // needless here: with the test this path costs 3 % more instructions a run.
            room_[pending_size_] = '\r';
            room_[pending_size_ + 1] = '\n';
            pending_size_ += 2;
            column_ = 1;
        }
        // One copy of a fixed size, inline; the bytes past the row are overwritten later.
        std::memcpy(room_.data() + pending_size_, both.data(), row_copy);
        pending_size_ += both.size();
        column_ += static_cast<int>(both.size());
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
    /// Forgets the first `count` pending bytes (at most all); the rest move to the front.
    void forget_first(std::size_t count) {
        if (count >= pending_size_) {
            clear();
            return;
        }
        std::memmove(room_.data(), room_.data() + count, pending_size_ - count);
        pending_size_ -= count;
    }

  private:
    void advance(unsigned char c);
    // A plain copy into room kept from earlier output: every progress row passes through here.
    void append(std::string_view bytes) {
        if (bytes.size() > room_.size() - pending_size_) grow(bytes.size());
        copy_short(room_.data() + pending_size_, bytes.data(), bytes.size());
        pending_size_ += bytes.size();
    }
    void grow(std::size_t more);
    ComposeRoom room_;  // the pending bytes are its first pending_size_ bytes
    std::size_t pending_size_ = 0;
    int column_ = 1;
    // No row is taken by write_row_within beyond this many pending bytes; none before
    // reserve_rows.
    std::size_t row_limit_ = 0;
};

}  // namespace textio
