// The string value: 0 to 32767 bytes of any value, 1-based positions, one bounded string space.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "textio/core/errors.h"
#include "textio/text/text_storage.h"

namespace textio {

/// A byte string whose storage is accounted against the shared string space.
/// Making one that does not fit the space raises 14; one longer than 32767 bytes raises 5.
class Text {
  public:
    static constexpr std::size_t max_length = 32767;

    Text() = default;
    Text(const char* bytes);       // NOLINT: literals convert implicitly, as texts do
    Text(std::string_view bytes);  // NOLINT
    Text(const Text& other);
    Text(Text&& other) noexcept;
    Text& operator=(const Text& other);
    Text& operator=(Text&& other) noexcept;
    ~Text();

    /// Number of bytes, 0 to 32767.
    std::int16_t length() const { return static_cast<std::int16_t>(bytes_.size()); }
    bool empty() const { return bytes_.empty(); }
    std::string_view view() const { return bytes_; }
    /// A text reads as its bytes wherever bytes are only read; never a temporary text, whose
    /// bytes would be gone before the view is used.
    operator std::string_view() const& noexcept { return bytes_; }  // NOLINT: implicit on purpose
    operator std::string_view() const&& = delete;
    /// Byte at 1-based position `pos` (1 to length).
    unsigned char at(std::int16_t pos) const {
        return static_cast<unsigned char>(bytes_[static_cast<std::size_t>(pos - 1)]);
    }

    friend bool operator==(const Text& a, const Text& b) { return a.bytes_ == b.bytes_; }

  private:
    friend Text join_texts(std::initializer_list<std::string_view> parts, const Where& where);
    struct Adopt {};
    /// Takes over bytes already accounted for, without copying them.
    Text(Adopt, TextBytes&& bytes) noexcept : bytes_(std::move(bytes)) {}
    void release() noexcept;
    TextBytes bytes_;
};

/// Concatenation: 5 when the result would pass 32767 bytes, tested before any room is sought.
Text concat(const Text& a, const Text& b, const Where& where = Where::current());
inline Text operator+(const Text& a, const Text& b) {
    return concat(a, b);
}
/// The parts joined into one text made at once: concatenation without the texts between.
Text join_texts(std::initializer_list<std::string_view> parts,
                const Where& where = Where::current());

/// The string space shared by all live texts; the limit is adjustable so tests can exhaust it.
std::size_t string_space_limit();
void set_string_space_limit(std::size_t bytes);
std::size_t string_space_used();

}  // namespace textio
