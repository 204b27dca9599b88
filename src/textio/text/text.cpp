#include "textio/text/text.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace textio {

namespace {

struct StringSpace {
    // Room for thirty-two texts of the longest length at once: valid use never gets near it.
    std::size_t limit = 32 * 32768;
    std::size_t used = 0;
};

StringSpace the_space;

StringSpace& space() {
    return the_space;
}

void claim(std::size_t bytes) {
    if (bytes > Text::max_length) raise_error(error::illegal_function_call);
    StringSpace& s = space();
    if (bytes > s.limit - std::min(s.used, s.limit)) raise_error(error::out_of_string_space);
    s.used += bytes;
}

// Claims the room first, so the string is built only once it is known to fit.
std::string_view claimed(std::string_view bytes) {
    claim(bytes.size());
    return bytes;
}

}  // namespace

Text::Text(const char* bytes) : Text(std::string_view(bytes)) {}

Text::Text(std::string_view bytes) : bytes_(claimed(bytes)) {}

Text::Text(const Text& other) : bytes_(claimed(other.view())) {}

Text::Text(Text&& other) noexcept : bytes_(std::move(other.bytes_)) {
    other.bytes_.clear();
}

Text& Text::operator=(const Text& other) {
    if (this != &other) {
        claim(other.bytes_.size());
        release();
        bytes_ = other.bytes_;
    }
    return *this;
}

Text& Text::operator=(Text&& other) noexcept {
    if (this != &other) {
        release();
        bytes_ = std::move(other.bytes_);
        other.bytes_.clear();
    }
    return *this;
}

Text::~Text() {
    release();
}

void Text::release() noexcept {
    space().used -= bytes_.size();
    bytes_.clear();
}

Text concat(const Text& a, const Text& b, const Where& where) {
    SiteScope scope(where);
    return join_texts({a, b}, where);
}

Text join_texts(std::initializer_list<std::string_view> parts, const Where& where) {
    SiteScope scope(where);
    std::size_t total = 0;
    for (std::string_view part : parts) total += part.size();
    if (total > Text::max_length) raise_error(error::illegal_function_call);
    claim(total);
    // Made at its full length and filled in place: one allocation, one copy a part.
    TextBytes joined(total, '\0');
    char* at = joined.data();
    for (std::string_view part : parts) {
        if (!part.empty()) std::memcpy(at, part.data(), part.size());
        at += part.size();
    }
    return Text(Text::Adopt{}, std::move(joined));
}

std::size_t string_space_limit() {
    return space().limit;
}
void set_string_space_limit(std::size_t bytes) {
    space().limit = bytes;
}
std::size_t string_space_used() {
    return space().used;
}

}  // namespace textio
