#include "vsf/index_damage.h"

#include <cstdio>

namespace vsf {

namespace {

// The offset field as the file holds it: six digits, counted from 1.
std::string offset_text(std::int64_t offset) {
    char digits[24];
    std::snprintf(digits, sizeof digits, "%06lld", static_cast<long long>(offset));
    return digits;
}

std::string not_vsf(const std::string& why) {
    return "not a VSF file: " + why;
}

std::string screen_name(const Screen& screen) {
    return "screen " + std::to_string(screen.number) + "'s";
}

// A line starts at the file's first separator line or just after a line terminator; with CR LF
// ends the byte before is the LF (a lone LF inside a line is text, but it is not told apart
// here: the check is there for that).
bool starts_a_line(const File& file, const Index& index, std::int64_t at) {
    if (at == index.body_start) return true;
    unsigned char before = 0;
    if (at < 1 || file.read_at(at - 1, &before, 1) != 1) return false;
    return before == (index.line_end == Terminator::cr_lf ? '\n' : '\r');
}

std::optional<std::string> screen_damage(const File& file, const Index& index,
                                         const Screen& screen) {
    if (!screen.fields.has_offset) {
        return not_vsf("control line " + std::to_string(screen.line_number) +
                       " has no offset field");
    }
    if (!screen.lines || *screen.lines < 1) {
        return screen_name(screen) + " declared length is not a number of lines";
    }
    std::int64_t at = screen.fields.start;
    std::string offset = screen_name(screen) + " offset " + offset_text(at + 1);
    if (at < index.body_start) return offset + " points into the control lines";
    if (at >= file.size()) return offset + " is past the end of the file";
    if (!starts_a_line(file, index, at)) return offset + " is not the start of a line";
    return std::nullopt;
}

}  // namespace

bool line_ends_are_lf_alone(const File& file) {
    std::string block(64 * 1024, '\0');
    std::size_t got = file.read_at(0, reinterpret_cast<unsigned char*>(block.data()), block.size());
    block.resize(got);
    return block.find('\r') == std::string::npos && block.find('\n') != std::string::npos;
}

std::optional<std::string> index_damage(const File& file, const Index& index) {
    if (file.size() == 0) return not_vsf("it is empty");
    if (index.screens.empty()) return not_vsf("its first line does not begin with \"!\"");
    if (index.excess_line != 0) return not_vsf("more than 1000 control lines");
    if (index.unterminated && line_ends_are_lf_alone(file)) {
        return not_vsf("its lines end in LF alone, not in CR LF (unix2dos FILE mends it)");
    }
    if (index.unterminated) return not_vsf("no line follows the control lines");
    for (const Screen& screen : index.screens) {
        if (std::optional<std::string> damage = screen_damage(file, index, screen)) return damage;
    }
    return std::nullopt;
}

}  // namespace vsf
