#include "commands.h"

#include <sys/stat.h>

#include <fstream>
#include <iomanip>
#include <iostream>
#include <nlohmann/json.hpp>

#include "textio/files/dos_host.h"
#include "textio/text/glyphs.h"
#include "vsf/check.h"
#include "vsf/decode.h"
#include "vsf/error.h"
#include "vsf/extract.h"
#include "vsf/index.h"
#include "vsf/lint.h"
#include "vsf/lint_names.h"
#include "vsf/screen.h"

namespace vsf_command {

namespace {

using json = nlohmann::ordered_json;

std::string optional_number(const std::optional<std::int16_t>& value) {
    return value ? std::to_string(*value) : "-";
}

// The offset field as written in the file: the first line's position counted from 1.
std::int64_t offset_field(const vsf::Screen& screen) {
    return screen.fields.start + 1;
}

void print_table(const vsf::Index& index, bool utf8) {
    std::size_t name_width = 4;
    for (const vsf::Screen& s : index.screens)
        name_width = std::max(name_width, s.fields.name.size());
    std::cout << std::setw(4) << "#"
              << "  " << std::left << std::setw(static_cast<int>(name_width)) << "NAME"
              << std::right << "  LINES  OFFSET  CONTROL LINE\n";
    for (const vsf::Screen& s : index.screens) {
        std::string name = vsf::decode(s.fields.name, utf8);
        std::cout << std::setw(4) << s.number << "  " << name
                  << std::string(name_width - s.fields.name.size(), ' ') << "  " << std::setw(5)
                  << optional_number(s.lines) << "  " << std::setw(6)
                  << (s.fields.has_offset ? std::to_string(offset_field(s)) : "-") << "  "
                  << vsf::decode(s.fields.control_line, utf8) << '\n';
    }
}

json index_json(const std::string& path, const vsf::Index& index) {
    json screens = json::array();
    for (const vsf::Screen& s : index.screens) {
        screens.push_back({
            {"number", s.number},
            {"name", vsf::decode(s.fields.name, true)},
            {"lines", s.lines ? json(*s.lines) : json(nullptr)},
            {"offset", s.fields.has_offset ? json(offset_field(s)) : json(nullptr)},
            {"control_line", vsf::decode(s.fields.control_line, true)},
        });
    }
    return {{"file", path},
            {"line_end", vsf::terminator_name(index.line_end)},
            {"screens", std::move(screens)}};
}

bool same_file(const std::string& a, const std::string& b) {
    struct stat first {
    }, second{};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace

void report_error(const std::string& what, const std::string& message) {
    std::cout.flush();
    std::cerr << "vsf: " << what << ": " << message << '\n';
}

int run_list(const std::string& path, bool as_json) {
    try {
        vsf::File file(path);
        vsf::Index index = vsf::read_index(file);
        if (as_json) {
            // Paths need not be UTF-8; a byte that is not becomes U+FFFD.
            std::cout << index_json(path, index).dump(2, ' ', false, json::error_handler_t::replace)
                      << '\n';
        } else {
            print_table(index, textio::locale_is_utf8());
        }
    } catch (const vsf::Error& error) {
        report_error(path, error.what());
        return status_trouble;
    }
    return status_sound;
}

int run_check(const std::vector<std::string>& paths) {
    int status = status_sound;
    bool utf8 = textio::locale_is_utf8();
    for (const std::string& path : paths) {
        try {
            vsf::File file(path);
            for (const vsf::Problem& problem : vsf::check(file)) {
                std::cout << path << ':' << problem.line << ": "
                          << vsf::decode(problem.message, utf8) << '\n';
                status = std::max(status, status_problem);
            }
        } catch (const vsf::Error& error) {
            report_error(path, error.what());
            status = status_trouble;
        }
    }
    return status;
}

int run_show(const std::string& path, const std::string& screen_key, bool raw) {
    try {
        vsf::File file(path);
        vsf::Index index = vsf::read_index(file);
        const vsf::Screen* screen = vsf::find_screen(index, screen_key);
        if (screen == nullptr) throw vsf::Error("no screen " + screen_key);
        bool utf8 = textio::locale_is_utf8();
        vsf::read_screen(file, *screen, [&](const std::string& line) {
            std::cout << (raw ? line : vsf::decode(line, utf8)) << '\n';
        });
    } catch (const vsf::Error& error) {
        report_error(path, error.what());
        return status_trouble;
    }
    return status_sound;
}

int run_extract(const std::string& path, const std::optional<std::string>& out_path) {
    try {
        vsf::File file(path);
        if (!out_path) {
            vsf::extract(file, std::cout);
            return status_sound;
        }
        // Writing over the file being read would cut it before it is read.
        if (same_file(path, *out_path)) {
            report_error(*out_path, "is the file being taken apart");
            return status_trouble;
        }
        std::ofstream out(*out_path, std::ios::binary | std::ios::trunc);
        if (!out) {
            report_error(*out_path, "cannot be written");
            return status_trouble;
        }
        vsf::extract(file, out);
        out.close();
        if (!out) {
            report_error(*out_path, "cannot be written");
            return status_trouble;
        }
    } catch (const vsf::Error& error) {
        report_error(path, error.what());
        return status_trouble;
    }
    return status_sound;
}

namespace {

bool fails(const std::vector<vsf::Finding>& findings, bool strict) {
    return strict ? !findings.empty() : vsf::has_error(findings);
}

void print_finding(const std::string& path, const vsf::Finding& f, bool utf8) {
    // Line 0 is the file as a whole: its name.
    std::cout << path << ':';
    if (f.line != 0) std::cout << f.line << ':';
    std::cout << ' ' << vsf::severity_name(f.severity) << ": " << vsf::decode(f.message, utf8);
    if (!f.hint.empty()) std::cout << " (" << vsf::decode(f.hint, utf8) << ')';
    std::cout << '\n';
}

json finding_json(const std::string& path, const vsf::Finding& f) {
    return {{"file", path},
            {"line", f.line},
            {"severity", vsf::severity_name(f.severity)},
            {"message", vsf::decode(f.message, true)},
            {"hint", f.hint.empty() ? json(nullptr) : json(vsf::decode(f.hint, true))}};
}

}  // namespace

int run_dosname(const std::vector<std::string>& paths) {
    textio::take_working_directory();
    int status = status_sound;
    for (const std::string& path : paths) {
        if (std::optional<std::string> name = textio::dos_name_of_host_path(path)) {
            std::cout << *name << '\n';
        } else {
            report_error(path, "no DOS name: missing, or its DOS path passes 129 characters");
            status = status_trouble;
        }
    }
    return status;
}

int run_lint(const std::vector<std::string>& paths, bool as_json, bool strict) {
    int status = status_sound;
    bool utf8 = textio::locale_is_utf8();
    json all = json::array();
    for (const std::string& path : paths) {
        try {
            vsf::File file(path);
            std::vector<vsf::Finding> findings = vsf::lint_names(path);
            for (vsf::Finding& f : vsf::lint(file)) findings.push_back(std::move(f));
            for (const vsf::Finding& f : findings) {
                if (as_json) {
                    all.push_back(finding_json(path, f));
                } else {
                    print_finding(path, f, utf8);
                }
            }
            if (fails(findings, strict)) status = std::max(status, status_problem);
        } catch (const vsf::Error& error) {
            report_error(path, error.what());
            status = status_trouble;
        }
    }
    if (as_json) std::cout << all.dump(2, ' ', false, json::error_handler_t::replace) << '\n';
    return status;
}

}  // namespace vsf_command
