// Arbitrary bytes into text_value: every result is a finite number or one of the errors 6, 13
// and 14, the string space comes back as it was, and a copy that cannot get its room gives 14.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "textio/text/text_value.h"

namespace {

[[noreturn]] void fail(const char* what, std::string_view input) {
    std::fprintf(stderr, "text_value: %s for %zu input bytes\n", what, input.size());
    std::abort();
}

// Returns the error number raised, or 0 for a value.
int read_once(const textio::Text& text, std::string_view input) {
    try {
        double value = textio::text_value(text);
        if (std::isnan(value)) fail("NaN", input);
        if (std::isinf(value)) fail("an infinite value", input);
        return 0;
    } catch (const textio::RuntimeError& error) {
        int n = error.number();
        if (n != 6 && n != 13 && n != 14) fail(error.what(), input);
        return n;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data),
                           std::min(size, textio::Text::max_length));
    const textio::Text text(input);
    const std::size_t used = textio::string_space_used();
    const std::size_t limit = textio::string_space_limit();

    read_once(text, input);
    if (textio::string_space_used() != used) fail("string space not given back", input);

    if (!text.empty()) {
        // Room for one byte less than the copy that text_value makes.
        textio::set_string_space_limit(used + input.size() - 1);
        int n = read_once(text, input);
        textio::set_string_space_limit(limit);
        if (n != 14) fail("no error 14 without room for the copy", input);
    }
    return 0;
}
