// A plain model of how lines are cut from bytes: CR or CR LF ends a line, a lone LF is text,
// NUL is dropped, Ctrl-Z ends the file and stays unread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

struct LineReader {
    std::string bytes;
    std::size_t next = 0;  // 0-based index of the next byte
    bool ended = false;

    std::optional<unsigned char> take() {
        if (ended || next >= bytes.size() || bytes[next] == 26) {
            ended = true;
            return std::nullopt;
        }
        return static_cast<unsigned char>(bytes[next++]);
    }
    void give_back() { --next; }
    bool at_end() {
        if (take()) {
            give_back();
            return false;
        }
        return true;
    }
    // The next line, or nullopt where reading must fail with "Input past end of file".
    std::optional<std::string> read_line() {
        auto byte = take();
        if (!byte) return std::nullopt;
        std::string line;
        bool after_lf = false;
        for (; byte; byte = take()) {
            if (*byte == 13 && !after_lf) {
                auto lf = take();
                if (lf && *lf != 10) give_back();
                return line;
            }
            if (*byte == 10) {
                line += '\n';
                after_lf = true;
                continue;
            }
            if (*byte != 0) line += static_cast<char>(*byte);
            after_lf = false;
        }
        return line;
    }
};

struct Line {
    std::string text;
    std::size_t start;  // 0-based index of its first byte
    std::size_t end;    // 0-based index of the byte after its terminator
};

/// Every line up to the end of the file, with where each begins.
inline std::vector<Line> lines_of(const std::string& bytes) {
    LineReader reader{bytes};
    std::vector<Line> lines;
    for (;;) {
        std::size_t start = reader.next;
        auto line = reader.read_line();
        if (!line) return lines;
        lines.push_back({*line, start, reader.next});
    }
}

}  // namespace test_support
