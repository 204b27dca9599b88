#include "textio/files/host_argument.h"

#include <limits>
#include <vector>

#include "textio/core/errors.h"
#include "textio/files/dos_host.h"
#include "textio/files/dos_path.h"
#include "textio/files/host_files.h"
#include "textio/text/strings.h"

namespace textio {

namespace {

struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const Identity&) const = default;
};

// The ordinary file a name of a directory is, links followed; a relative host path starts from
// the working directory taken at start.
std::optional<Identity> ordinary_file(int directory, const std::string& name) {
    host::FileKind kind = host::kind_at(directory, name, true);
    if (kind.error != 0 || !kind.regular) return std::nullopt;
    return Identity{kind.device, kind.inode};
}

// The file a DOS name reaches, by the rules of an open: nothing for a name refused, a wildcard,
// or a path that leads nowhere.
std::optional<Identity> reached_by(const std::string& dos_name) {
    try {
        DosPath path = canonical_path(dos_name, host_current_directory);
        if (path.wildcard_in_last()) return std::nullopt;
        DirectoryUse use;
        HostEntry entry = find_entry(path);
        if (entry.error != 0 || !entry.exists) return std::nullopt;
        return ordinary_file(entry.directory, entry.name);
    } catch (const RuntimeError&) {
        return std::nullopt;
    }
}

std::vector<std::string> components_of(std::string_view canonical) {
    std::vector<std::string> parts;
    std::string_view rest = canonical.substr(3);  // past the drive, its colon and backslash
    while (!rest.empty()) {
        std::size_t slash = rest.find('\\');
        parts.emplace_back(rest.substr(0, slash));
        rest = slash == std::string_view::npos ? "" : rest.substr(slash + 1);
    }
    return parts;
}

// A canonical name as it is written from the working directory: its own components, after a
// ".." for every directory of the working directory's path it does not share.
std::string relative_to_working_directory(const std::string& canonical) {
    std::optional<std::vector<std::string>> cwd = host_current_directory('C');
    if (!cwd) return canonical;
    std::vector<std::string> parts = components_of(canonical);
    std::size_t shared = 0;
    while (shared < cwd->size() && shared + 1 < parts.size() && (*cwd)[shared] == parts[shared]) {
        ++shared;
    }
    std::string relative;
    for (std::size_t i = shared; i < cwd->size(); ++i) relative += "..\\";
    for (std::size_t i = shared; i < parts.size(); ++i) {
        if (i > shared) relative += '\\';
        relative += parts[i];
    }
    return relative;
}

}  // namespace

HostArgument read_host_argument(std::string_view text) {
    using Kind = HostArgument::Kind;
    if (text.empty()) return {};
    std::string host_path(text);
    std::optional<Identity> file = ordinary_file(host::base_directory(), host_path);
    if (!file) return {};
    // Both DOS lookups below from one listing of each directory, which the run's own lookups
    // take over once it has the lock.
    DirectoryUse use(true);
    if (reached_by(upper_case(text)) == file) return {Kind::dos_reading, {}};
    // Made once at any length: the limit then tells a name too long from none at all.
    std::optional<std::string> canonical =
        dos_name_of_host_path(host_path, std::numeric_limits<std::size_t>::max());
    if (!canonical) return {Kind::unreachable, {}};
    if (canonical->size() > max_path_length) return {Kind::too_long, {}};
    std::string name =
        host_path.front() == '/' ? *canonical : relative_to_working_directory(*canonical);
    // "." and ".." are read as written on both sides; where a link makes the Linux path go
    // elsewhere, the name would reach another file: better none.
    if (reached_by(name) != file) return {Kind::unreachable, {}};
    return {Kind::dos_name, std::move(name)};
}

std::optional<std::string> dos_name_for_host_path(std::string_view text) {
    HostArgument argument = read_host_argument(text);
    if (argument.kind != HostArgument::Kind::dos_name) return std::nullopt;
    return std::move(argument.dos_name);
}

}  // namespace textio
