#include "vsf/lint_names.h"

#include <fcntl.h>
#include <unistd.h>

#include <optional>

#include "textio/core/errors.h"
#include "textio/files/dos_host.h"
#include "textio/files/dos_path.h"
#include "textio/files/host_argument.h"
#include "textio/files/host_files.h"
#include "textio/text/strings.h"

namespace vsf {

namespace {

using textio::HostArgument;

constexpr std::int64_t whole_file = 0;

// The command tail velpanel makes of the argument: leading blanks gone, a to z upper-cased.
std::string dos_reading(const std::string& argument) {
    std::size_t start = argument.find_first_not_of(' ');
    return textio::upper_case(start == std::string::npos ? "" : argument.substr(start));
}

// The entered name taken apart as velpanel does: the prefix up to the last separator, the
// target from the bare name up to its first dot.
struct EnteredName {
    std::string prefix;
    std::string bare;
    std::string target;
};

EnteredName split(const std::string& entered) {
    std::size_t last = entered.find_last_of("\\/");
    std::size_t start = last == std::string::npos ? 0 : last + 1;
    EnteredName name{entered.substr(0, start), entered.substr(start), {}};
    std::size_t dot = name.bare.find('.');
    name.target =
        dot == std::string::npos ? name.bare + ".VSF" : name.bare.substr(0, dot + 1) + "VSF";
    return name;
}

// The canonical path of a name, or the run-time error that velpanel's open would raise.
struct Canonical {
    std::optional<textio::DosPath> path;
    int error = 0;
};

Canonical canonical(const std::string& name) {
    try {
        return {textio::canonical_path(name, textio::host_current_directory), 0};
    } catch (const textio::RuntimeError& error) {
        return {std::nullopt, error.number()};
    }
}

class NameCheck {
  public:
    NameCheck(Findings& findings, const std::string& entered)
        : findings_(findings), name_(split(entered)) {}

    void run() {
        Canonical source = canonical(name_.prefix + name_.bare);
        if (!source.path) return;  // the argument cannot be a file velpanel opens
        textio::DirectoryUse use;  // the directories found stay open for the checks below
        std::optional<textio::host::FileKind> found = existing(*source.path);
        if (!found) return;
        source_ = *found;
        check_target(source.path->text);
        check_work_file();
        textio::HostDirectory directory = textio::find_directory(*source.path);
        if (directory.error == 0 && ::faccessat(directory.fd, ".", W_OK | X_OK, 0) != 0) {
            add(Code::directory_not_writable, {name_.prefix + name_.bare});
        }
    }

  private:
    // What an existing entry is, links followed (an error for a link to nothing); nothing where
    // no entry has the name.
    static std::optional<textio::host::FileKind> existing(const textio::DosPath& path) {
        textio::HostEntry entry = textio::find_entry(path);
        if (entry.error != 0 || !entry.exists) return std::nullopt;
        return textio::host::kind_at(entry.directory, entry.name, true);
    }

    void check_target(const std::string& source_path) {
        std::string target = name_.prefix + name_.target;
        Canonical path = canonical(target);
        if (!path.path) {
            add(Code::target_unnamed, {target, textio::error_message(path.error)});
            return;
        }
        if (path.path->text == source_path) {
            add(Code::target_is_source, {target});
            return;
        }
        std::optional<textio::host::FileKind> found = existing(*path.path);
        if (!found) return;
        const textio::host::FileKind& kind = *found;
        if (kind.error == 0 && kind.device == source_.device && kind.inode == source_.inode) {
            add(Code::target_links_to_source, {target});
        } else {
            check_writable(kind, target, "the target");
        }
    }

    void check_work_file() {
        std::string work = name_.prefix + "VELPANEL.TMP";
        Canonical path = canonical(work);
        if (!path.path) {
            add(Code::work_file_unnamed, {work, textio::error_message(path.error)});
            return;
        }
        if (std::optional<textio::host::FileKind> found = existing(*path.path)) {
            check_writable(*found, work, "the work file");
        }
    }

    // An existing file that velpanel empties or deletes: an ordinary file, not read-only.
    void check_writable(const textio::host::FileKind& kind, const std::string& name,
                        const std::string& what) {
        if (kind.error == 0 && kind.directory) {
            add(Code::is_directory, {what + " " + name});
        } else if (kind.error != 0 || !kind.regular) {
            add(Code::is_no_ordinary_file, {what + " " + name});
        } else if (!kind.owner_writable) {
            add(Code::is_read_only, {what + " " + name});
        }
    }

    void add(Code code, const std::vector<std::string>& values) {
        findings_.add(code, whole_file, 0, values);
    }

    Findings& findings_;
    EnteredName name_;
    textio::host::FileKind source_;
};

}  // namespace

std::vector<Finding> lint_names(const std::string& argument) {
    Findings findings;
    HostArgument reading = textio::read_host_argument(argument);
    std::string entered = dos_reading(argument);
    switch (reading.kind) {
        case HostArgument::Kind::too_long:
            findings.add(Code::dos_name_too_long, whole_file, 0);
            return std::move(findings).sorted();
        case HostArgument::Kind::unreachable:
            findings.add(Code::no_dos_name, whole_file, 0);
            return std::move(findings).sorted();
        case HostArgument::Kind::dos_name: {
            entered = reading.dos_name;
            EnteredName name = split(entered);
            findings.add(Code::reached_by_dos_name, whole_file, 0,
                         {entered, name.prefix + name.target});
            break;
        }
        case HostArgument::Kind::no_host_file:
        case HostArgument::Kind::dos_reading:
            break;
    }
    NameCheck(findings, entered).run();
    return std::move(findings).sorted();
}

}  // namespace vsf
