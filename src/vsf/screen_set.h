// Every screen of a file as the program shows it: read by its offsets from a VSF file, or in
// order from a screen file, for drawing and comparing whole files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vsf/file.h"
#include "vsf/index.h"

namespace vsf {

/// One screen and its lines as the file holds them (a screen file's trailing blanks kept).
struct ScreenPicture {
    int number = 0;  ///< from 1
    std::string name;
    std::string control_line;  ///< without the offset field
    std::optional<std::int16_t> lines;
    std::optional<std::int32_t> offset;  ///< VSF files only
    std::vector<std::string> rows;
};

struct ScreenSet {
    bool is_vsf = false;  ///< every control line carries an offset field
    Terminator line_end = Terminator::cr_lf;
    std::vector<ScreenPicture> screens;
};

/// The most bytes of screen lines one set holds (a drawn cell takes some twenty bytes of a page):
/// a VSF file's offsets may point many screens at the same long lines.
inline constexpr std::int64_t max_set_bytes = std::int64_t{16} << 20;

/// Reads every screen. A file without control lines, or without a line after them, a screen
/// without a valid length, one that the file ends inside, or more than the set may hold throws
/// vsf::Error.
ScreenSet read_screen_set(const File& file);

/// "screen N (NAME)", as every message names a screen.
std::string screen_label(const ScreenPicture& screen);

}  // namespace vsf
