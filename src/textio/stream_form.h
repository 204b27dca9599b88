// Console text as it goes to a redirected standard output: bytes unchanged, CR LF line ends,
// and the column the fit rule and tab_to use in place of the screen's.
#pragma once

#include <string>
#include <string_view>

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
        pending_.append(text);
        column_ += static_cast<int>(text.size());
    }
    void end_line();
    bool has_pending() const { return !pending_.empty(); }
    std::size_t pending_size() const { return pending_.size(); }
    /// The bytes composed since the last `clear`.
    std::string_view pending() const { return pending_; }
    /// Forgets the pending bytes, keeping the room they took for the next ones.
    void clear() { pending_.clear(); }

  private:
    void advance(unsigned char c);
    std::string pending_;
    int column_ = 1;
};

}  // namespace textio
