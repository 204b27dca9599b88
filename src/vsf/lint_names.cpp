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
            findings_.error(
                whole_file,
                "the directory of " + name_.prefix + name_.bare +
                    " cannot be written: velpanel makes its target and VELPANEL.TMP there",
                "convert a copy in a directory of your own");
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
            findings_.error(
                whole_file,
                "velpanel cannot name its target " + target + ": " +
                    textio::error_message(path.error),
                "give the file a name of up to eight characters, a dot and an extension");
            return;
        }
        if (path.path->text == source_path) {
            findings_.error(whole_file,
                            "the name ends in .VSF: the target " + target + " is the source itself",
                            "rename the screen file, to .SCR for one");
            return;
        }
        std::optional<textio::host::FileKind> found = existing(*path.path);
        if (!found) return;
        const textio::host::FileKind& kind = *found;
        if (kind.error == 0 && kind.device == source_.device && kind.inode == source_.inode) {
            findings_.error(whole_file,
                            "the target " + target + " is the source itself, by a link");
        } else {
            check_writable(kind, target, "the target");
        }
    }

    void check_work_file() {
        std::string work = name_.prefix + "VELPANEL.TMP";
        Canonical path = canonical(work);
        if (!path.path) {
            findings_.error(whole_file, "velpanel cannot name its work file " + work + ": " +
                                            textio::error_message(path.error));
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
            findings_.error(whole_file, what + " " + name + " is a directory");
        } else if (kind.error != 0 || !kind.regular) {
            findings_.error(whole_file, what + " " + name + " is no ordinary file");
        } else if (!kind.owner_writable) {
            findings_.error(whole_file, what + " " + name + " is read-only");
        }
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
            findings.error(whole_file,
                           "its DOS name passes 129 characters: velpanel cannot reach it",
                           "reach it through a short link higher up: ln -s ~/a/long/way/down ~/s");
            return std::move(findings).sorted();
        case HostArgument::Kind::unreachable:
            findings.error(whole_file, "no DOS name reaches it: velpanel cannot open it",
                           "give a path without links and .. that lead elsewhere");
            return std::move(findings).sorted();
        case HostArgument::Kind::dos_name: {
            entered = reading.dos_name;
            EnteredName name = split(entered);
            findings.warning(whole_file,
                             "reached as " + entered + "; writes " + name.prefix + name.target,
                             "the target is named after the DOS name, not the Linux one");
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
