/*
 * Carries out the subcommands that list, check, show, extract and lint screen files, and the one
 * that gives DOS names. Results go to standard output and complaints to standard error through
 * report_error; JSON about several files is gathered in one array and printed at the end. The
 * statuses are ordered 0, 1, 2, so std::max joins those of several files into the worst. List,
 * check and lint call check_unchanged once their findings are gathered and before they print them,
 * while show and extract write as they read and call it afterwards.
 */
#include "commands.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <iomanip>
#include <iostream>
#include <nlohmann/json.hpp>

#include "input.h"
#include "replacement.h"
#include "textio/files/dos_host.h"
#include "textio/files/host_files.h"
#include "textio/text/glyphs.h"
#include "vsf/check.h"
#include "vsf/decode.h"
#include "vsf/error.h"
#include "vsf/extract.h"
#include "vsf/index.h"
#include "vsf/index_damage.h"
#include "vsf/lint.h"
#include "vsf/lint_names.h"
#include "vsf/screen.h"

namespace vsf_command {

namespace {

using json = nlohmann::ordered_json;

// A missing number shows as "-" and not as 0, which would read as a value.
std::string optional_number(const std::optional<std::int16_t>& value) {
    return value ? std::to_string(*value) : "-";
}

// The offset field as written in the file: the first line's position counted from 1.
std::int64_t offset_field(const vsf::Screen& screen) {
    // A start of 0, the top of the file, gives 1.
    return screen.fields.start + 1;
}

void print_table(const vsf::Index& index, bool utf8) {
    // Begins at the 4 letters of the heading NAME, so a file with only short names still has a
    // column as wide as its heading.
    std::size_t name_width = 4;
    for (const vsf::Screen& s : index.screens)
        name_width = std::max(name_width, s.fields.name.size());
    // setw holds for one item but std::left stays in force on the stream, so std::right is put
    // back before the number columns.
    std::cout << std::setw(4) << "#"
              << "  " << std::left << std::setw(static_cast<int>(name_width)) << "NAME"
              << std::right << "  LINES  OFFSET  CONTROL LINE\n";
    for (const vsf::Screen& s : index.screens) {
        std::string name = vsf::decode(s.fields.name, utf8);
        // The blanks are worked out from the stored bytes and not left to setw, which would count
        // the bytes of the decoded UTF-8. With name_width 8, a name of 5 stored bytes gets 3
        // blanks however long its UTF-8 form is.
        std::cout << std::setw(4) << s.number << "  " << name
                  << std::string(name_width - s.fields.name.size(), ' ') << "  " << std::setw(5)
                  << optional_number(s.lines) << "  " << std::setw(6)
                  << (s.fields.has_offset ? std::to_string(offset_field(s)) : "-") << "  "
                  << vsf::decode(s.fields.control_line, utf8) << '\n';
    }
}

// Names and control lines are decoded to UTF-8 whatever the locale, since JSON text is UTF-8. The
// path goes in as it was given, so the caller has to dump with the replace handler: the default
// one throws on a byte that is not UTF-8. A number the index lacks is null where the table has
// "-".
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

// Whether `out` is `file` under another name (a hard or symbolic link, a path of its own), by
// device and inode; one that cannot be looked at is taken for it, to be safe. Nothing when it
// is another file, else the reason.
std::optional<std::string> is_the_input(const vsf::File& file, const std::string& out) {
    struct stat info {};
    // The flag 0 makes fstatat follow symbolic links, so a link to the input shows the input's own
    // device and inode.
    int done = textio::host::retry_interrupted(
        [&] { return textio::host::system_calls().fstatat(AT_FDCWD, out.c_str(), &info, 0); });
    if (done != 0) {
        // Nothing stands at that name yet, so it cannot be the input. A link that leads nowhere
        // ends here too.
        if (errno == ENOENT) return std::nullopt;
        return std::string("cannot be told from the input: ") + std::strerror(errno);
    }
    // An inode number is unique only within its device, so both have to match.
    if (info.st_dev == file.device() && info.st_ino == file.inode()) {
        return "is the file being taken apart";
    }
    return std::nullopt;
}

// Runs a command's work on one file: a file that cannot be read is trouble (2), a request the
// file cannot answer a problem of the file (1).
template <typename Work>
int guarded(const std::string& name, Work work) {
    // ReadError has to be caught first: the handler for vsf::Error would take it too and turn the
    // 2 into a 1. Exceptions of other types pass through to the caller.
    try {
        return work();
    } catch (const vsf::ReadError& error) {
        report_error(name, error.what());
        return status_trouble;
    } catch (const vsf::Error& error) {
        report_error(name, error.what());
        return status_problem;
    }
}

// The problems of the check, after the command's own output, on standard error.
int report_problems(const std::string& name, const std::vector<vsf::Problem>& problems) {
    bool utf8 = textio::locale_is_utf8();
    for (const vsf::Problem& problem : problems) {
        report_error(name + ":" + std::to_string(problem.line), vsf::decode(problem.message, utf8));
    }
    return problems.empty() ? status_sound : status_problem;
}

// The index of a file that can be used to find its screens; nothing, the reason reported, when
// it cannot.
std::optional<vsf::Index> usable_index(const vsf::File& file) {
    vsf::Index index = vsf::read_index(file);
    // Both callers stop with status_problem when they get nothing and add no message, so the
    // reason has to be reported here.
    if (std::optional<std::string> damage = vsf::index_damage(file, index)) {
        report_error(file.path(), *damage);
        return std::nullopt;
    }
    return index;
}

}  // namespace

void report_error(const std::string& what, const std::string& message) {
    // Standard output is buffered and standard error is not; without the flush a complaint could
    // appear before output written earlier when both go to one terminal.
    std::cout.flush();
    std::cerr << "vsf: " << what << ": " << message << '\n';
}

int run_list(const std::string& path, bool as_json) {
    return guarded(path, [&] {
        vsf::File file(path);
        std::optional<vsf::Index> index = usable_index(file);
        if (!index) return status_problem;
        // The check and the look for changes both come before the first output, so a vsf::Error
        // from either leaves standard output empty. The problems found are kept until the listing
        // is out.
        std::vector<vsf::Problem> problems = vsf::check(file, *index);
        file.check_unchanged();
        if (as_json) {
            // Paths need not be UTF-8; a byte that is not becomes U+FFFD.
            std::cout
                << index_json(path, *index).dump(2, ' ', false, json::error_handler_t::replace)
                << '\n';
        } else {
            print_table(*index, textio::locale_is_utf8());
        }
        return report_problems(path, problems);
    });
}

namespace {

json problem_json(const std::string& name, std::optional<std::int64_t> line,
                  const std::string& message) {
    // A null line marks a file that could not be checked, as against a problem at a known line.
    return {{"file", name},
            {"line", line ? json(*line) : json(nullptr)},
            {"message", vsf::decode(message, true)}};
}

// One file's problems printed, or added to `all`; its status.
int check_one(const std::string& path, bool verbose, json* all) {
    std::string name = input_name(path);
    bool utf8 = textio::locale_is_utf8();
    // Catches for itself instead of going through guarded, because in JSON mode the failure must
    // also go into the array. Problems are passed on only after the check is complete, so a check
    // that throws adds one entry with a null line and no half list.
    try {
        vsf::File file = open_input(path);
        std::vector<vsf::Problem> problems = vsf::check(file);
        file.check_unchanged();
        for (const vsf::Problem& problem : problems) {
            if (all) {
                all->push_back(problem_json(name, problem.line, problem.message));
            } else {
                std::cout << name << ':' << problem.line << ": "
                          << vsf::decode(problem.message, utf8) << '\n';
            }
        }
        // In JSON a sound file is told by having no entry, so OK belongs to the text output alone.
        if (verbose && !all && problems.empty()) std::cout << name << ": OK\n";
        return problems.empty() ? status_sound : status_problem;
    } catch (const vsf::Error& error) {
        // A tool that reads the JSON alone sees the file it could not check too.
        if (all) all->push_back(problem_json(name, std::nullopt, error.what()));
        report_error(name, error.what());
        // The same split as in guarded: 2 for a file that cannot be read, 1 for another
        // vsf::Error.
        return dynamic_cast<const vsf::ReadError*>(&error) ? status_trouble : status_problem;
    }
}

}  // namespace

int run_check(const std::vector<std::string>& paths, bool verbose, bool as_json) {
    int status = status_sound;
    json all = json::array();
    for (const std::string& path : paths) {
        // A bad file does not stop the ones after it. Statuses 0, 1 and 0 give 1, and a 2 stays
        // whatever follows.
        status = std::max(status, check_one(path, verbose, as_json ? &all : nullptr));
    }
    // Sound files give an empty array, so there is still valid JSON to parse.
    if (as_json) std::cout << all.dump(2, ' ', false, json::error_handler_t::replace) << '\n';
    return status;
}

int run_show(const std::string& path, const std::string& screen_key, bool raw) {
    return guarded(path, [&] {
        vsf::File file(path);
        std::optional<vsf::Index> index = usable_index(file);
        if (!index) return status_problem;
        const vsf::Screen* screen = vsf::find_screen(*index, screen_key);
        // An unknown key gives 2, unlike the damaged index above, which gives 1.
        if (screen == nullptr) {
            report_error(path, "no screen " + screen_key);
            return status_trouble;
        }
        // Found before the screen is printed but reported after it, so the complaints do not come
        // between the command and the screen.
        std::vector<vsf::Problem> problems = vsf::check(file, *index);
        if (raw) {
            // Nothing is added after the bytes, for they hold their own line terminators; the
            // other branch ends each line itself.
            vsf::read_screen_bytes(file, *screen,
                                   [](std::string_view bytes) { std::cout << bytes; });
        } else {
            bool utf8 = textio::locale_is_utf8();
            vsf::read_screen(file, *screen, [&](const std::string& line) {
                std::cout << vsf::decode(line, utf8) << '\n';
            });
        }
        // The screen is streamed out as it is read, so an error thrown here reaches guarded with
        // the screen already printed.
        file.check_unchanged();
        return report_problems(path, problems);
    });
}

int run_extract(const std::string& path, const std::optional<std::string>& out_path, bool force) {
    bool to_standard_output = !out_path || *out_path == "-";
    return guarded(path, [&] {
        vsf::File file(path);
        // Writing over the file being read would lose it.
        if (!to_standard_output) {
            // This also refuses a target that cannot be looked at, such as one in a directory
            // without search permission. A target that does not exist passes.
            if (std::optional<std::string> same = is_the_input(file, *out_path)) {
                report_error(*out_path, *same);
                return status_trouble;
            }
        }
        std::vector<vsf::Problem> problems = vsf::check(file);
        // The status is settled before any writing: a forced extraction from a damaged file still
        // returns 1, although its output was written.
        int status = report_problems(path, problems);
        if (!problems.empty() && !force) {
            report_error(path, "damaged: nothing written (--force writes what can be saved)");
            return status;
        }
        if (to_standard_output) {
            // Bytes sent to standard output cannot be taken back, so a change in the file is
            // noticed only after they are out. For a named target the same call comes before
            // commit.
            vsf::extract(file, std::cout);
            file.check_unchanged();
            return status;
        }
        Replacement out(*out_path);
        // With an open error the extraction is skipped but commit still runs, so that failures to
        // write are reported from one place, its return value. An exception from extract or
        // check_unchanged leaves before commit is reached, and guarded reports it.
        if (out.open_error() == 0) {
            vsf::extract(file, out.stream());
            file.check_unchanged();
        }
        if (int error = out.commit()) {
            report_error(*out_path, std::string("cannot be written: ") + std::strerror(error));
            return status_trouble;
        }
        return status;
    });
}

namespace {

json finding_json(const std::string& path, const vsf::Finding& f) {
    // Both arms of the conditional are wrapped in json because they need one common type; an empty
    // hint becomes null.
    return {{"file", path},
            {"line", f.line},
            {"column", f.column},
            {"severity", vsf::severity_name(f.severity)},
            {"code", vsf::code_name(f.code)},
            {"message", vsf::decode(f.message, true)},
            {"hint", f.hint.empty() ? json(nullptr) : json(vsf::decode(f.hint, true))}};
}

json unreadable_json(const std::string& path, const std::string& reason) {
    // Has the same keys as finding_json, so a reader of the array can treat its entries alike. The
    // null line and code tell it from a finding.
    return {{"file", path},      {"line", nullptr},
            {"column", nullptr}, {"severity", vsf::severity_name(vsf::Severity::error)},
            {"code", nullptr},   {"message", reason},
            {"hint", nullptr}};
}

}  // namespace

int run_dosname(const std::vector<std::string>& paths) {
    textio::take_working_directory();
    int status = status_sound;
    for (const std::string& path : paths) {
        if (std::optional<std::string> name = textio::dos_name_of_host_path(path)) {
            std::cout << *name << '\n';
        } else {
            // The loop goes on after a path without a name, so fewer names than paths may be
            // printed; the status 2 tells of it.
            report_error(path, "no DOS name: missing, or its DOS path passes 129 characters");
            status = status_trouble;
        }
    }
    return status;
}

int run_lint(const std::vector<std::string>& paths, const LintChoice& choice, bool fix, bool diff) {
    int status = status_sound;
    bool utf8 = textio::locale_is_utf8();
    json all = json::array();
    for (const std::string& path : paths) {
        try {
            // With `fix`, fix_file does its own reading and printing and nothing goes into `all`,
            // which is why the array is not printed at the end in that mode.
            if (fix) {
                if (path == "-") {
                    report_error(input_name(path), "--fix mends files, not standard input");
                    status = status_trouble;
                    continue;
                }
                status = std::max(status, fix_file(path, choice, diff));
                continue;
            }
            vsf::File file = open_input(path);
            // Standard input has no name for velpanel to reach it by.
            std::vector<vsf::Finding> findings;
            if (path != "-") findings = vsf::lint_names(path);
            // Findings about the name come first and those about the contents after them, and both
            // the printing and the array keep this order.
            for (vsf::Finding& f : vsf::lint(file)) findings.push_back(std::move(f));
            file.check_unchanged();
            if (choice.format == LintFormat::json) {
                for (const vsf::Finding& f : findings) {
                    if (printed(choice, f.code)) all.push_back(finding_json(file.path(), f));
                }
            } else {
                print_findings(std::cout, choice, file.path(), file, findings, utf8);
            }
            // Takes the full list, not only what was printed: an error whose code is ignored still
            // makes the status 1.
            if (fails(choice, findings)) status = std::max(status, status_problem);
        } catch (const vsf::Error& error) {
            // A tool that reads the JSON alone sees the file it could not read too.
            if (choice.format == LintFormat::json && !fix) {
                all.push_back(unreadable_json(input_name(path), error.what()));
            }
            report_error(input_name(path), error.what());
            // Here a vsf::Error of either kind gives 2, where guarded and check_one give 1 unless
            // it is a ReadError. No std::max is needed, since 2 is the highest status.
            status = status_trouble;
        }
    }
    if (choice.format == LintFormat::json && !fix) {
        std::cout << all.dump(2, ' ', false, json::error_handler_t::replace) << '\n';
    }
    return status;
}

}  // namespace vsf_command
