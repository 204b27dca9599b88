// The generated screen file both benches convert.
#pragma once

#include <algorithm>
#include <fstream>
#include <string>

namespace bench {

/// Screens of 7 lines; lines about 25 bytes, so 32,000 lines stay within six-digit offsets.
/// Below 40 lines: one screen of the lines left after its control and separator lines.
inline void generate(const std::string& path, int total_lines) {
    int screens = std::max(1, std::min(1000, total_lines / 40));
    int block = (total_lines - screens - screens) / screens;
    std::ofstream out(path, std::ios::binary);
    for (int s = 1; s <= screens; ++s) out << "!SCREEN" << s << "," << block << " screen\r\n";
    for (int s = 1; s <= screens; ++s) {
        out << "==== screen " << s << " ====\r\n";
        for (int i = 1; i <= block; ++i) out << " Field " << i << ": __________   \r\n";
    }
}

}  // namespace bench
