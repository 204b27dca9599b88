#include "textio/dos_host.h"

#include <cerrno>

#include "textio/host_files.h"

namespace textio {

namespace {

/// The working directory as a host path and as canonical components.
struct WorkingDirectory {
    std::string host;
    std::vector<std::string> components;
};

std::optional<WorkingDirectory> working_directory_names() {
    std::optional<std::string> cwd = host::working_directory();
    if (!cwd || cwd->empty() || cwd->front() != '/') return std::nullopt;
    WorkingDirectory found{*cwd, {}};
    std::size_t start = 1;
    while (start <= cwd->size()) {
        std::size_t slash = cwd->find('/', start);
        if (slash == std::string::npos) slash = cwd->size();
        std::string_view part = std::string_view(*cwd).substr(start, slash - start);
        if (!part.empty()) {
            std::optional<std::string> shaped = canonical_entry_name(part);
            if (!shaped) return std::nullopt;
            found.components.push_back(std::move(*shaped));
        }
        start = slash + 1;
    }
    return found;
}

// Paths below the working directory are walked from it: should a directory above it share its
// canonical name with a sibling, the walk from the root might pick the sibling instead.
std::size_t start_of_walk(const DosPath& path, std::size_t depth, std::string& host) {
    host = "/";
    std::optional<WorkingDirectory> cwd = working_directory_names();
    if (!cwd || cwd->components.size() > depth) return 0;
    for (std::size_t i = 0; i < cwd->components.size(); ++i) {
        if (cwd->components[i] != path.components[i]) return 0;
    }
    host = cwd->host;
    return cwd->components.size();
}

}  // namespace

std::optional<std::string> canonical_entry_name(std::string_view host_name) {
    if (host_name.find_first_of("*?\\") != std::string_view::npos) return std::nullopt;
    return shape_component(host_name);
}

std::optional<std::vector<std::string>> host_current_directory(char drive) {
    if (drive != 'C') return std::nullopt;
    std::optional<WorkingDirectory> cwd = working_directory_names();
    if (!cwd) return std::nullopt;
    return std::move(cwd->components);
}

DirectoryListing list_canonical(const std::string& host_directory) {
    DirectoryListing listing;
    std::vector<std::string> names;
    listing.error = host::list_directory(host_directory, names);
    if (listing.error != 0) return listing;
    for (std::string& name : names) {
        std::optional<std::string> canonical = canonical_entry_name(name);
        if (!canonical) continue;
        // Host names can share one canonical name (menu.scr, MENU.SCR, Menu.Scr). The one
        // spelled exactly as the canonical name wins, else the first in byte order: the names
        // arrive sorted, so the first one stays unless an exact spelling follows.
        auto [entry, inserted] = listing.entries.try_emplace(*canonical, name);
        if (!inserted && name == *canonical) entry->second = std::move(name);
    }
    return listing;
}

HostDirectory resolve_directory(const DosPath& path) {
    // No drive but C: exists; an absolute name on another one finds no directory.
    if (path.drive != 'C') return HostDirectory{ENOENT, {}};
    std::size_t depth = path.components.empty() ? 0 : path.components.size() - 1;
    HostDirectory dir;
    for (std::size_t i = start_of_walk(path, depth, dir.host); i < depth; ++i) {
        DirectoryListing listing = list_canonical(dir.host);
        if (listing.error != 0) return HostDirectory{listing.error, {}};
        auto entry = listing.entries.find(path.components[i]);
        if (entry == listing.entries.end()) return HostDirectory{ENOENT, {}};
        dir.host = host_join(dir.host, entry->second);
    }
    return dir;
}

HostTarget resolve_host_path(const DosPath& path) {
    HostDirectory dir = resolve_directory(path);
    if (dir.error != 0) return HostTarget{dir.error, {}, {}, false};
    if (path.components.empty()) return HostTarget{0, "/", "/", true};
    // Listing the directory also proves it is one: a file on the way gives ENOTDIR.
    DirectoryListing listing = list_canonical(dir.host);
    if (listing.error != 0) return HostTarget{listing.error, {}, {}, false};
    const std::string& last = path.components.back();
    auto entry = listing.entries.find(last);
    if (entry == listing.entries.end()) {
        return HostTarget{0, dir.host, host_join(dir.host, last), false};
    }
    return HostTarget{0, dir.host, host_join(dir.host, entry->second), true};
}

std::string host_join(const std::string& directory, const std::string& name) {
    if (!directory.empty() && directory.back() == '/') return directory + name;
    return directory + "/" + name;
}

}  // namespace textio
