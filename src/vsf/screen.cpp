/*
 * Finds a screen in the index and reads its lines by seeking to its own offset. The readers share
 * one walk, which checks the offset and the length, then hands over one line at a time; they
 * differ only in whether the callback gets the line's text or its bytes from the file. Problems
 * surface as exceptions, possibly after some lines were delivered.
 */
#include "vsf/screen.h"

#include <algorithm>
#include <cctype>

#include "vsf/error.h"
#include "vsf/line_cursor.h"
#include "vsf/wording.h"

namespace vsf {

namespace {

bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// Takes one to four decimal digits, so std::stoi cannot overflow; 0012 gives 12, while a sign or a
// fifth digit gives nothing.
std::optional<int> number_of(std::string_view text) {
    if (text.empty() || text.size() > 4) return std::nullopt;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return std::stoi(std::string(text));
}

void walk_screen(const File& file, const Screen& screen,
                 const std::function<void(const Line&)>& take) {
    if (!screen.fields.has_offset || screen.fields.start < 0) {
        throw Error(screen_label(screen) + " has no offset field");
    }
    if (!screen.lines || *screen.lines < 1) {
        throw Error(screen_label(screen) + " has no valid length");
    }
    // The start counts from 0, so 0 is a valid offset.
    LineCursor cursor(file, screen.fields.start);
    Line line;
    for (int count = 0; count < *screen.lines; ++count) {
        if (!cursor.next(line)) {
            throw Error(screen_label(screen) + " ends after " + std::to_string(count) + " of its " +
                        std::to_string(*screen.lines) + " lines");
        }
        // The same Line is refilled on each pass, so a callback must copy what it wants to keep.
        take(line);
    }
}

}  // namespace

// A number in range wins over a screen that has those digits as its name. Out of range, the text
// is still tried as a name, and the first match wins.
const Screen* find_screen(const Index& index, std::string_view number_or_name) {
    if (std::optional<int> number = number_of(number_or_name)) {
        if (*number >= 1 && *number <= static_cast<int>(index.screens.size())) {
            return &index.screens[static_cast<std::size_t>(*number - 1)];
        }
    }
    for (const Screen& screen : index.screens) {
        if (same_name(screen.fields.name, number_or_name)) return &screen;
    }
    return nullptr;
}

void read_screen(const File& file, const Screen& screen,
                 const std::function<void(const std::string&)>& take) {
    walk_screen(file, screen, [&](const Line& line) { take(line.text); });
}

void read_screen_bytes(const File& file, const Screen& screen,
                       const std::function<void(std::string_view)>& take) {
    std::string bytes;
    walk_screen(file, screen, [&](const Line& line) {
        bytes.resize(static_cast<std::size_t>(line.end - line.start));
        // A short read hands over only the bytes obtained. The view points into a buffer reused
        // for the next line, so it holds only during the call.
        std::size_t got =
            file.read_at(line.start, reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
        take(std::string_view(bytes).substr(0, got));
    });
}

std::vector<std::string> read_screen(const File& file, const Screen& screen) {
    std::vector<std::string> lines;
    read_screen(file, screen, [&](const std::string& line) { lines.push_back(line); });
    return lines;
}

}  // namespace vsf
