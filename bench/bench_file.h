// The generated screen files the benches convert, and the byte counts of the program's own reads
// and writes on each, for the exact floor.
#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

/// The shapes of screen file timed.
enum class Shape {
    bench,       // screens of 7 lines, lines of about 25 bytes ending in blanks
    mixed,       // lines of 0 to 50 characters
    fixed,       // lines of 28 characters (longer ones would pass the six-digit offsets)
    tiny,        // lines of 1 to 5 characters
    long_lines,  // lines of 81 to 140 characters, one screen (the offsets stay small)
    one_screen,  // lines of 0 to 50 characters, all in one screen
    controls,    // 1,000 control lines, screens of 30 lines of 0 to 50 characters
    cr_only,     // lines of 0 to 50 characters, each ended by a lone CR
};

inline const char* shape_name(Shape shape) {
    switch (shape) {
        case Shape::bench:
            return "bench shape";
        case Shape::mixed:
            return "mixed 0-50";
        case Shape::fixed:
            return "fixed 28";
        case Shape::tiny:
            return "short 1-5";
        case Shape::long_lines:
            return "long 81-140";
        case Shape::one_screen:
            return "one screen";
        case Shape::controls:
            return "1000 controls";
        case Shape::cr_only:
            return "CR only";
    }
    return "";
}

/// What the program reads and writes on a file, as the floor repeats it.
struct FileCounts {
    std::uint64_t source_bytes = 0;
    /// The work file: every line without its trailing blanks, with the terminator.
    std::uint64_t work_bytes = 0;
    /// The work file's bytes up to and with the first line that is no control line: the part
    /// the control scan reads.
    std::uint64_t control_scan_bytes = 0;
};

namespace detail {

// A fixed sequence, so that every run and every build times the same file.
struct Lengths {
    std::uint32_t state = 12345;
    int next(int low, int high) {
        state = state * 1103515245u + 12345u;
        return low + static_cast<int>((state >> 16) % static_cast<std::uint32_t>(high - low + 1));
    }
};

inline std::string text_of(int length, std::uint32_t seed) {
    std::string line(static_cast<std::size_t>(length), 'x');
    for (int i = 0; i < length; ++i) {
        // Letters with a blank now and then, never last: no trailing blank to strip.
        std::uint32_t k = (seed + static_cast<std::uint32_t>(i) * 7u) % 27u;
        line[static_cast<std::size_t>(i)] =
            k == 26 && i + 1 < length ? ' ' : static_cast<char>('a' + k % 26);
    }
    return line;
}

struct Writer {
    std::ofstream out;
    std::string terminator;
    FileCounts counts;
    bool scanning = true;

    void line(const std::string& text) {
        out << text << terminator;
        std::size_t kept = text.find_last_not_of(' ');
        std::size_t work = (kept == std::string::npos ? 0 : kept + 1) + terminator.size();
        counts.source_bytes += text.size() + terminator.size();
        counts.work_bytes += work;
        if (scanning) counts.control_scan_bytes += work;
        if (scanning && (text.empty() || text[0] != '!')) scanning = false;
    }
};

}  // namespace detail

/// Writes a screen file of `total_lines` lines in this shape; returns its counts.
inline FileCounts generate(const std::string& path, int total_lines, Shape shape = Shape::bench) {
    detail::Writer w{
        std::ofstream(path, std::ios::binary), shape == Shape::cr_only ? "\r" : "\r\n", {}, true};
    int screens = std::max(1, std::min(1000, total_lines / 40));
    int low = 0, high = 50;
    switch (shape) {
        case Shape::fixed:
            low = high = 28;
            break;
        case Shape::tiny:
            low = 1, high = 5;
            break;
        case Shape::long_lines:
            low = 81, high = 140, screens = 1;
            break;
        case Shape::one_screen:
            screens = 1;
            break;
        case Shape::controls:
            screens = std::max(1, std::min(1000, total_lines / 32));
            break;
        default:
            break;
    }
    int block = std::max(1, (total_lines - screens - screens) / screens);
    for (int s = 1; s <= screens; ++s) {
        w.line("!SCREEN" + std::to_string(s) + "," + std::to_string(block) + " screen");
    }
    detail::Lengths lengths;
    for (int s = 1; s <= screens; ++s) {
        w.line("==== screen " + std::to_string(s) + " ====");
        for (int i = 1; i <= block; ++i) {
            if (shape == Shape::bench) {
                w.line(" Field " + std::to_string(i) + ": __________   ");
            } else {
                w.line(detail::text_of(lengths.next(low, high), lengths.state));
            }
        }
    }
    return w.counts;
}

}  // namespace bench
