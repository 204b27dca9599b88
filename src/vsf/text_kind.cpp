/*
 * Decodes the whole file as UTF-8, block by block, and measures each line in bytes and in
 * characters at once. One LineMeasure and the CR flag live across blocks, so a line or a CR LF
 * pair may straddle a block's edge. The first undecodable byte ends the reading. What was gathered
 * counts as UTF-8 only after the loop, when the bytes were valid and box drawing was met.
 */
#include "vsf/text_kind.h"

#include <string>

#include "vsf/code_page.h"

namespace vsf {

namespace {

constexpr std::size_t block = 64 * 1024;
constexpr std::size_t longest_shown = 80;

// Counts the characters and bytes of the line being read.
struct LineMeasure {
    std::int64_t number = 1;
    std::size_t bytes = 0;
    std::size_t characters = 0;
    std::size_t bytes_to_last_text = 0;  ///< without trailing blanks
    std::size_t characters_to_last_text = 0;

    void take(char32_t c, std::size_t length) {
        bytes += length;
        ++characters;
        // Blanks count once text follows them, because the totals already include them; a line's
        // trailing blanks never reach the two marks.
        if (c != ' ') {
            bytes_to_last_text = bytes;
            characters_to_last_text = characters;
        }
    }
    void take_run(std::string_view ascii) {
        std::size_t kept = ascii.find_last_not_of(' ');
        if (kept != std::string_view::npos) {
            bytes_to_last_text = bytes + kept + 1;
            characters_to_last_text = characters + kept + 1;
        }
        bytes += ascii.size();
        characters += ascii.size();
    }
    void end(TextKind& kind) {
        // Fifty box-drawing characters of three bytes each make 150 bytes but 50 characters, so
        // such a line is listed.
        if (bytes_to_last_text > longest_shown && characters_to_last_text <= longest_shown) {
            kind.long_only_in_bytes.push_back(number);
        }
        *this = LineMeasure{number + 1};
    }
};

}  // namespace

TextKind text_kind(const File& file) {
    TextKind kind;
    bool valid = true;
    bool box_drawing = false;
    LineMeasure line;
    bool after_cr = false;
    std::string data;
    std::int64_t read = 0;
    std::string chunk(block, '\0');
    while (true) {
        std::size_t got =
            file.read_at(read, reinterpret_cast<unsigned char*>(chunk.data()), chunk.size());
        read += static_cast<std::int64_t>(got);
        data.append(chunk, 0, got);
        // A short read marks the end. A file of exactly one block therefore needs a second, empty
        // read.
        bool last = got < chunk.size();
        if (read == static_cast<std::int64_t>(got) && data.starts_with("\xEF\xBB\xBF")) {
            kind.byte_order_mark = true;
        }
        std::size_t at = 0;
        // A character cut by the end of a block is read with the next one.
        while (at < data.size() && (last || data.size() - at >= 4)) {
            // Runs of printable ASCII, nearly all of any file, at once.
            std::size_t run = at;
            // The unsigned subtraction wraps for bytes below 0x20, so one comparison tests both
            // ends of 0x20 to 0x7F.
            while (run < data.size() && static_cast<unsigned char>(data[run]) - 0x20u < 0x60u) {
                ++run;
            }
            if (run > at) {
                line.take_run(std::string_view(data).substr(at, run - at));
                after_cr = false;
                at = run;
                continue;
            }
            CodePoint c = next_code_point(std::string_view(data).substr(at));
            if (c.length == 0) {
                valid = false;
                break;
            }
            if (c.value == '\r') {
                line.end(kind);
            } else if (c.value != '\n' || !after_cr) {
                // An LF right after a CR belongs to that line end and is not measured; a lone LF
                // counts as a character of its line.
                line.take(c.value, c.length);
            }
            after_cr = c.value == '\r';
            if (c.length > 1 && c.value != 0xFEFF && kind.first_line == 0) {
                kind.first_line = line.number;
                // The line's bytes already include this character: three bytes after "ab" give 5 -
                // 3 + 1, column 3.
                kind.first_column = static_cast<std::int64_t>(line.bytes - c.length) + 1;
            }
            if (c.value >= 0x2500 && c.value <= 0x25FF) box_drawing = true;
            at += c.length;
        }
        if (!valid || last) break;
        // At most three undecoded bytes stay for the next round.
        data.erase(0, at);
    }
    if (valid) line.end(kind);
    kind.utf8 = valid && box_drawing;
    if (!kind.utf8) kind.long_only_in_bytes.clear();
    return kind;
}

}  // namespace vsf
