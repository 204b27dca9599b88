/*
 * Turns a typed file name into a canonical DOS path and tests names against wildcard patterns.
 * canonical_path sets device names aside, reads the drive, and for a relative name begins with the
 * components its callback supplies. The rest is split at separators and applied part by part to
 * that list, each ordinary part going through shape_component, before the list is joined into text
 * and measured. Matching is separate: wildcard_match compares two fixed-width forms and never
 * touches a path. Nothing is kept between calls.
 */
#include "textio/files/dos_path.h"

#include <array>

#include "textio/core/errors.h"
#include "textio/text/strings.h"

namespace textio {

namespace {

// Held in upper case, without the colon and four characters long, because is_device_name compares
// exactly the first four characters.
constexpr std::array<std::string_view, 9> device_names = {"KYBD", "SCRN", "CONS", "COM1", "COM2",
                                                          "LPT1", "LPT2", "LPT3", "PIPE"};

constexpr std::size_t base_width = 8;
constexpr std::size_t extension_width = 3;

bool is_separator(char c) {
    return c == '\\' || c == '/';
}

std::vector<std::string_view> split_at_separators(std::string_view rest) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= rest.size(); ++i) {
        if (i == rest.size() || is_separator(rest[i])) {
            parts.push_back(rest.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// Applies the components of `rest` to `components`: "." stays, ".." climbs, others are shaped.
void apply_components(std::string_view rest, bool absolute, std::vector<std::string>& components) {
    std::vector<std::string_view> parts = split_at_separators(rest);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::string_view part = parts[i];
        if (part.empty()) {
            // Only a leading separator or a trailing one leaves an empty part; a\\b does not.
            bool at_edge = (i == 0 && absolute) || i + 1 == parts.size();
            if (!at_edge) raise_error(error::bad_file_name);
            continue;
        }
        if (part == ".") continue;
        if (part == "..") {
            // Climbing above the root is an error; the path does not simply stay at the root.
            if (components.empty()) raise_error(error::bad_file_name);
            components.pop_back();
            continue;
        }
        std::optional<std::string> shaped = shape_component(part);
        if (!shaped) raise_error(error::bad_file_name);
        components.push_back(std::move(*shaped));
    }
}

std::string join_path(char drive, const std::vector<std::string>& components) {
    std::string text{drive, ':', '\\'};
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (i > 0) text += '\\';
        text += components[i];
    }
    return text;
}

// The 11-character form DOS compares: base padded to 8, extension to 3, * spread as ?.
std::array<char, base_width + extension_width> fcb_form(std::string_view name) {
    std::array<char, base_width + extension_width> form;
    form.fill(' ');
    std::size_t dot = name.find('.');
    std::string_view base = name.substr(0, dot);
    std::string_view extension = dot == std::string_view::npos ? "" : name.substr(dot + 1);
    auto fill = [&form](std::size_t at, std::size_t width, std::string_view field) {
        for (std::size_t i = 0; i < width && i < field.size(); ++i) {
            if (field[i] == '*') {
                // A * takes the rest of its field and whatever follows it there is ignored: A*B
                // becomes A and seven ?.
                for (std::size_t k = i; k < width; ++k) form[at + k] = '?';
                return;
            }
            form[at + i] = field[i];
        }
    };
    fill(0, base_width, base);
    fill(base_width, extension_width, extension);
    return form;
}

}  // namespace

bool DosPath::wildcard_in_last() const {
    return !components.empty() && has_wildcard(components.back());
}

// Keeps the final backslash: C:\A\B.TXT gives C:\A\, and the root gives itself. The view is into
// `text`, so it must not outlive it.
std::string_view DosPath::directory_text() const {
    std::string_view whole = text;
    return whole.substr(0, whole.rfind('\\') + 1);
}

DosPath canonical_path(std::string_view name, const CurrentDirectory& current_directory) {
    // Tested before anything else, since the colon of COM1: could otherwise reach the
    // reserved-character test and raise bad_file_name.
    if (is_device_name(name)) raise_error(error::device_unavailable);
    DosPath path;
    std::string_view rest = name;
    if (name.size() >= 2 && name[1] == ':') {
        path.drive = upper_case(name[0]);
        if (path.drive < 'A' || path.drive > 'Z') raise_error(error::bad_file_name);
        rest.remove_prefix(2);
    }
    bool absolute = !rest.empty() && is_separator(rest.front());
    // C:X is relative as well, to the current directory of C:. An absolute path never asks the
    // callback, so its drive is not checked for existence here.
    if (!absolute) {
        std::optional<std::vector<std::string>> current = current_directory(path.drive);
        if (!current) raise_error(error::device_unavailable);
        path.components = std::move(*current);
    }
    for (char c : rest) {
        if (is_reserved(c)) raise_error(error::bad_file_name);
    }
    apply_components(rest, absolute, path.components);
    path.text = join_path(path.drive, path.components);
    // Measured after .. is resolved and parts are shaped, so a long typed name can still fit.
    if (path.text.size() > max_path_length) raise_error(error::bad_file_name);
    return path;
}

std::optional<std::string> shape_component(std::string_view component) {
    if (component.empty() || component.front() == '.') return std::nullopt;
    std::string shaped;
    bool in_extension = false;
    std::size_t base = 0;
    std::size_t extension = 0;
    for (char raw : component) {
        if (is_reserved(raw) || is_separator(raw)) return std::nullopt;
        char c = upper_case(raw);
        if (c == '.') {
            if (in_extension) return std::nullopt;
            in_extension = true;
            shaped += '.';
            continue;
        }
        // A ninth base character opens the extension itself: documents becomes DOCUMENT.S. A real
        // dot later in such a name then counts as a second one and the name is refused. Extension
        // characters past the third are dropped.
        if (!in_extension && base == base_width) {
            in_extension = true;
            shaped += '.';
        }
        if (!in_extension) {
            shaped += c;
            ++base;
        } else if (extension < extension_width) {
            shaped += c;
            ++extension;
        }
    }
    return shaped;
}

bool is_reserved(char c) {
    // Without the cast, bytes from 128 up would be negative where char is signed, and would be
    // refused as control characters.
    if (static_cast<unsigned char>(c) < 32) return true;
    switch (c) {
        case '"':
        case '+':
        case ',':
        case ':':
        case ';':
        case '<':
        case '=':
        case '>':
        case '[':
        case ']':
        case '|':
            return true;
        default:
            return false;
    }
}

bool has_wildcard(std::string_view component) {
    return component.find_first_of("*?") != std::string_view::npos;
}

// A ? also matches the padding blanks, so A? matches A. A lone * leaves the extension blank and
// matches only names without one, while *.* matches every name. Letter case must already agree.
bool wildcard_match(std::string_view pattern, std::string_view name) {
    auto wanted = fcb_form(pattern);
    auto found = fcb_form(name);
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        if (wanted[i] != '?' && wanted[i] != found[i]) return false;
    }
    return true;
}

// Text after the colon is not examined, so COM1:X counts as a device too.
bool is_device_name(std::string_view name) {
    if (name.size() < 5 || name[4] != ':') return false;
    std::string device;
    for (char c : name.substr(0, 4)) device += upper_case(c);
    for (std::string_view known : device_names) {
        if (device == known) return true;
    }
    return false;
}

}  // namespace textio
