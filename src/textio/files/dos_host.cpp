#include "textio/files/dos_host.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>

#include "textio/files/dos_names.h"
#include "textio/files/host_files.h"

namespace textio {

namespace {

/// The working directory as taken at start.
struct WorkingDirectory {
    std::string host;                     // its absolute host path
    std::vector<std::string> host_parts;  // the components of that path
    std::vector<std::string> components;  // its canonical components
};

struct TakenDirectory {
    bool taken = false;
    std::optional<WorkingDirectory> directory;
};

TakenDirectory the_taken_directory;

TakenDirectory& taken_directory() {
    return the_taken_directory;
}

const std::optional<WorkingDirectory>& working_directory() {
    if (!taken_directory().taken) take_working_directory();
    return taken_directory().directory;
}

// The components of an absolute host path, "." left out and ".." taking the one before away.
std::vector<std::string> split_host_path(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = std::min(path.find('/', start), path.size());
        std::string_view part = path.substr(start, slash - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.emplace_back(part);
        }
        start = slash + 1;
    }
    return parts;
}

// The DOS name of one entry of a host directory; nothing when the directory cannot be listed
// or holds no such entry.
std::optional<std::string> find_dos_name(const std::string& directory,
                                         const std::string& host_name) {
    std::vector<std::string> names;
    if (host::list_directory(directory, names) != 0) return std::nullopt;
    return dos_name_in(names, host_name);
}

// The canonical names of the directories down to the working directory. A directory above it
// that cannot be listed gives the entry the name it would have alone there, so that what the
// directories above are called never takes the relative names away.
std::vector<std::string> canonical_components(const std::vector<std::string>& host_parts) {
    std::vector<std::string> components;
    std::string directory = "/";
    for (const std::string& part : host_parts) {
        std::optional<std::string> name = find_dos_name(directory, part);
        components.push_back(name ? *name : dos_names({part}).begin()->first);
        directory = host_join(directory, part);
    }
    return components;
}

// Paths below the working directory are walked from its descriptor, never again from the root
// by names: the directories above may have changed since the start, or be gone.
std::size_t start_of_walk(const DosPath& path, std::size_t depth, std::string& host) {
    host = "/";
    const std::optional<WorkingDirectory>& cwd = working_directory();
    if (!cwd || cwd->components.size() > depth) return 0;
    if (!std::equal(cwd->components.begin(), cwd->components.end(), path.components.begin())) {
        return 0;
    }
    host = ".";
    return cwd->components.size();
}

std::string canonical_text(const std::vector<std::string>& components) {
    std::string text = "C:\\";
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (i > 0) text += '\\';
        text += components[i];
    }
    return text;
}

}  // namespace

void take_working_directory() {
    TakenDirectory& taken = taken_directory();
    taken.taken = true;
    taken.directory.reset();
    host::set_base_directory(-1);
    std::optional<std::string> cwd = host::working_directory();
    if (!cwd || cwd->empty() || cwd->front() != '/') return;
    host::Opened opened = host::open_file(".", O_RDONLY | O_DIRECTORY);
    if (opened.error != 0) return;
    host::set_base_directory(opened.fd);
    WorkingDirectory found{*cwd, split_host_path(*cwd), {}};
    found.components = canonical_components(found.host_parts);
    taken.directory = std::move(found);
}

std::optional<std::vector<std::string>> host_current_directory(char drive) {
    if (drive != 'C') return std::nullopt;
    const std::optional<WorkingDirectory>& cwd = working_directory();
    if (!cwd) return std::nullopt;
    return cwd->components;
}

std::optional<std::string> dos_name_of_host_path(const std::string& host_path,
                                                 std::size_t longest) {
    const std::optional<WorkingDirectory>& cwd = working_directory();
    bool absolute = !host_path.empty() && host_path.front() == '/';
    if (!absolute && !cwd) return std::nullopt;
    std::vector<std::string> parts =
        split_host_path(absolute ? host_path : cwd->host + "/" + host_path);
    std::vector<std::string> components;
    std::string directory = "/";
    std::size_t next = 0;
    if (cwd && parts.size() >= cwd->host_parts.size() &&
        std::equal(cwd->host_parts.begin(), cwd->host_parts.end(), parts.begin())) {
        components = cwd->components;
        directory = ".";
        next = cwd->host_parts.size();
    }
    for (; next < parts.size(); ++next) {
        std::optional<std::string> name = find_dos_name(directory, parts[next]);
        if (!name) return std::nullopt;
        components.push_back(std::move(*name));
        directory = host_join(directory, parts[next]);
    }
    std::string text = canonical_text(components);
    if (text.size() > longest) return std::nullopt;
    return text;
}

DirectoryListing list_canonical(const std::string& host_directory) {
    DirectoryListing listing;
    std::vector<std::string> names;
    listing.error = host::list_directory(host_directory, names);
    if (listing.error == 0) listing.entries = dos_names(names);
    return listing;
}

EntryLookup find_entry(const std::string& host_directory, const std::string& dos_name) {
    EntryLookup lookup;
    std::vector<std::string> names;
    lookup.error = host::list_directory(host_directory, names);
    if (lookup.error == 0) lookup.host_name = host_name_of(names, dos_name);
    return lookup;
}

HostDirectory resolve_directory(const DosPath& path) {
    // No drive but C: exists; an absolute name on another one finds no directory.
    if (path.drive != 'C') return HostDirectory{ENOENT, {}};
    std::size_t depth = path.components.empty() ? 0 : path.components.size() - 1;
    HostDirectory dir;
    for (std::size_t i = start_of_walk(path, depth, dir.host); i < depth; ++i) {
        EntryLookup entry = find_entry(dir.host, path.components[i]);
        if (entry.error != 0) return HostDirectory{entry.error, {}};
        if (!entry.host_name) return HostDirectory{ENOENT, {}};
        dir.host = host_join(dir.host, *entry.host_name);
    }
    return dir;
}

HostTarget resolve_host_path(const DosPath& path) {
    HostDirectory dir = resolve_directory(path);
    if (dir.error != 0) return HostTarget{dir.error, {}, {}, false};
    if (path.components.empty()) return HostTarget{0, "/", "/", true};
    // Listing the directory also proves it is one: a file on the way gives ENOTDIR.
    const std::string& last = path.components.back();
    EntryLookup entry = find_entry(dir.host, last);
    if (entry.error != 0) return HostTarget{entry.error, {}, {}, false};
    if (!entry.host_name) return HostTarget{0, dir.host, host_join(dir.host, last), false};
    return HostTarget{0, dir.host, host_join(dir.host, *entry.host_name), true};
}

std::string host_join(const std::string& directory, const std::string& name) {
    if (directory == ".") return name;
    if (!directory.empty() && directory.back() == '/') return directory + name;
    return directory + "/" + name;
}

}  // namespace textio
