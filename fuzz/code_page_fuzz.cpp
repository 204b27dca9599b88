// Arbitrary bytes through decode and encode: encode gives back every byte decode was given, and
// text that encode takes decodes back to itself, its line ends as CR LF.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "vsf/code_page.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "code_page: %s\n", what);
    std::abort();
}

// The text with each LF that does not follow a CR given one, as encode ends its lines.
std::string cr_lf_ends(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    vsf::Encoded back = vsf::encode_text(vsf::decode_text(bytes));
    if (back.refusal) fail("encode refuses what decode wrote");
    if (back.bytes != bytes) fail("encode does not give back the bytes decode was given");

    vsf::Encoded encoded = vsf::encode_text(bytes);
    if (encoded.refusal) {
        if (encoded.refusal->line < 1 || encoded.refusal->column < 1) fail("a refusal nowhere");
        return 0;
    }
    if (vsf::decode_text(encoded.bytes) != cr_lf_ends(bytes)) {
        fail("decode does not give back the text encode took");
    }
    return 0;
}
