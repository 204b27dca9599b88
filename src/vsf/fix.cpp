#include "vsf/fix.h"

#include <vector>

namespace vsf {

namespace {

struct SourceLine {
    std::string text;
    bool ended = false;
    bool cr_lf = false;
    bool by_lf = false;  ///< ended by an LF, of a file with LF line ends
};

// Lines as velpanel cuts them: CR or CR LF ends one, an LF alone is text, a CR straight after
// an LF is text too; NUL bytes are dropped. With `lf_ends`, LF or CR LF ends them.
std::vector<SourceLine> cut(std::string_view data, bool lf_ends) {
    std::vector<SourceLine> lines;
    SourceLine line;
    bool started = false;  // a byte of the line is taken, if only a NUL
    bool after_lf = false;
    for (std::size_t i = 0; i < data.size(); ++i) {
        char byte = data[i];
        bool ends = lf_ends ? byte == '\n' : byte == '\r' && !after_lf;
        after_lf = byte == '\n';
        if (ends) {
            if (lf_ends && line.text.ends_with('\r')) line.text.pop_back();
            line.ended = true;
            line.cr_lf = !lf_ends && i + 1 < data.size() && data[i + 1] == '\n';
            line.by_lf = lf_ends;
            if (line.cr_lf) ++i;
            lines.push_back(std::move(line));
            line = SourceLine{};
            started = after_lf = false;
            continue;
        }
        started = true;
        if (byte != '\0') line.text += byte;
    }
    // A CR that ends the data of an LF file ends its last line.
    if (lf_ends && line.text.ends_with('\r')) {
        line.text.pop_back();
        line.ended = line.by_lf = true;
    }
    if (started || line.ended) lines.push_back(std::move(line));
    return lines;
}

// A file that velpanel reads as one line holding LFs was written with LF line ends: without
// any CR, or with one only at its very end (alone or before an LF).
std::vector<SourceLine> cut(std::string_view data) {
    std::vector<SourceLine> lines = cut(data, false);
    bool one_line_of_lf = lines.size() == 1 && lines[0].text.find('\n') != std::string::npos;
    if (lines.empty() || (!one_line_of_lf && data.find('\r') != std::string_view::npos)) {
        return lines;
    }
    return cut(data, true);
}

void drop_blanks_before_length(std::string& control) {
    std::size_t comma = control.find(',');
    if (comma == std::string::npos) return;
    std::size_t text = control.find_first_not_of(' ', comma + 1);
    control.erase(comma + 1, (text == std::string::npos ? control.size() : text) - comma - 1);
}

}  // namespace

Fixed fix(std::string_view bytes, bool utf8_text) {
    std::string_view data = bytes;
    if (data.starts_with("\xEF\xBB\xBF")) data.remove_prefix(3);
    std::size_t ctrl_z = data.find('\x1a');
    std::string_view tail = ctrl_z == std::string_view::npos ? "" : data.substr(ctrl_z);
    std::vector<SourceLine> lines = cut(data.substr(0, ctrl_z));
    // Every line gets the first line's end, as velpanel gives it; LF alone becomes CR LF.
    bool cr_only = !lines.empty() && lines[0].ended && !lines[0].cr_lf && !lines[0].by_lf;
    std::string_view end = cr_only ? "\r" : "\r\n";
    Fixed fixed;
    bool in_control_block = true;
    std::int64_t number = 0;
    for (SourceLine& line : lines) {
        ++number;
        if (utf8_text) {
            Encoded encoded = encode_line(line.text, number);
            if (encoded.refusal) {
                fixed.refusal = encoded.refusal;
                return fixed;
            }
            line.text = std::move(encoded.bytes);
        }
        in_control_block = in_control_block && line.text.starts_with('!');
        if (in_control_block) drop_blanks_before_length(line.text);
        std::size_t kept = line.text.find_last_not_of(' ');
        line.text.resize(kept == std::string::npos ? 0 : kept + 1);
        fixed.bytes += line.text;
        // A last line without an end is still a line; one that was blanks alone needs its end
        // to stay one.
        if (line.ended || line.text.empty()) fixed.bytes += end;
    }
    fixed.bytes += tail;
    return fixed;
}

}  // namespace vsf
