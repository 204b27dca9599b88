// Arbitrary bytes as a VSF or screen file through render and diff: no crash; the page and the
// picture are valid UTF-8 with every byte one cell and no markup character bare; a file compares
// the same with itself and differs from itself with one line changed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "support/scratch_dir.h"
#include "vsf/error.h"
#include "vsf/render_html.h"
#include "vsf/render_svg.h"
#include "vsf/screen_diff.h"

namespace {

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "render: %s\n", what.c_str());
    std::abort();
}

// The path is made on the first call and kept, so each later input overwrites the same file.
const std::string& scratch_file() {
    static const std::string path = test_support::fuzz_memory_scratch_dir().file("F.VSF");
    return path;
}

// The high bits of a lead byte give the sequence length: 0xE2 >> 4 is 14, so three bytes. A
// continuation byte in lead position, such as 0x80, matches no case and gets 0.
bool valid_utf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t n = c < 0x80         ? 1
                        : (c >> 5) == 6  ? 2
                        : (c >> 4) == 14 ? 3
                        : (c >> 3) == 30 ? 4
                                         : 0;
        // Refusing 0 here also keeps the loop moving, and the length test keeps the reads of
        // text[i + k] inside the string.
        if (n == 0 || i + n > text.size()) return false;
        for (std::size_t k = 1; k < n; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        // Stricter than UTF-8 itself: a control byte other than a newline must not reach the
        // output raw.
        if (n == 1 && c < 0x20 && c != '\n') return false;
        i += n;
    }
    return true;
}

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t found = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++found;
    return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        // The inner block closes the stream, so the bytes are on disk before the file is read
        // back.
        std::ofstream out(scratch_file(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    vsf::ScreenSet set;
    try {
        set = vsf::read_screen_set(vsf::File(scratch_file()));
    } catch (const vsf::Error&) {
        // A refusal by vsf::Error is a proper result; any other exception escapes and ends the
        // run.
        return 0;
    }
    std::size_t cells = 0, rows = 0;
    for (const vsf::ScreenPicture& s : set.screens) {
        rows += s.rows.size();
        for (const std::string& row : s.rows) cells += row.size();
    }
    // Pages of millions of rows say nothing more and take long.
    if (rows > 20000) return 0;
    std::string page = vsf::render_html("F.VSF", set);
    if (!valid_utf8(page)) fail("the page is not UTF-8");
    // Input that itself spells "<span" must come out escaped, or it would raise this count above
    // the number of bytes.
    if (count(page, "<span") != cells) fail("not one cell a byte");
    std::string body = page.substr(page.find("<body>"));
    // A tag brings one of each character, so a single unescaped one from the input upsets the
    // balance.
    if (count(body, "<") != count(body, ">")) fail("a bare markup character");
    for (const vsf::ScreenPicture& s : set.screens) {
        std::string svg = vsf::render_svg("F.VSF", s);
        if (!valid_utf8(svg)) fail("the picture is not UTF-8");
        if (count(svg, "<") != count(svg, ">")) fail("a bare markup character in the picture");
    }
    if (!vsf::compare_screens(set, set).empty()) fail("a file differs from itself");
    for (std::size_t i = 0; i < set.screens.size(); ++i) {
        if (set.screens[i].rows.empty()) continue;
        vsf::ScreenSet changed = set;
        // An added byte makes the row longer, so it differs whatever it held. One changed row is
        // enough, hence the break.
        changed.screens[i].rows[0] += "\x01";
        if (vsf::compare_screens(set, changed).empty()) fail("a changed line is no difference");
        break;
    }
    return 0;
}
