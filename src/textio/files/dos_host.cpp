#include "textio/files/dos_host.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <deque>

#include "textio/files/carried_listings.h"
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

std::string host_join(const std::string& directory, const std::string& name) {
    if (directory == ".") return name;
    if (!directory.empty() && directory.back() == '/') return directory + name;
    return directory + "/" + name;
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

std::string canonical_text(const std::vector<std::string>& components) {
    std::string text = "C:\\";
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (i > 0) text += '\\';
        text += components[i];
    }
    return text;
}

// The directories that lookups have opened, by canonical path. A listing kept here is updated by
// the program's own creations and deletions. While the directories are held for a run, another
// program that changes one meanwhile is seen as if it had made its change just after the run's
// lookup of that name: a file it adds is not found (the run's new file of that name is then
// created beside it, or opened if it took the very name), one it removes fails to open as a
// missing file. A fresh listing gives the same when the change comes between it and the open,
// so nothing worse than that can follow. Other runs of the program write in a directory only
// under its lock, and a run that waited for the lock drops the listings it had kept.
struct KnownDirectory {
    std::string key;  // C:\ or C:\DATA\SUB
    int fd = -1;
    bool owned = true;  // closed here; the working directory's own descriptor is not
    std::optional<NameList> names;
    // What lookups in the kept listing found (the host name, or nothing), so that a large
    // directory is searched once for each name.
    std::map<std::string, std::optional<std::string>> answers;
    // The descriptor may have been read to its end: a new listing begins by going back.
    bool read = false;
    // For a listing made before the directories are held: the directory's state just before it.
    std::optional<host::DirectoryState> listed_in;
};

struct Directories {
    std::deque<KnownDirectory> known;  // a deque, so that the entries stay where they are
    bool holding = false;
    int uses = 0;
    // A use that lives asks for its listings to be carried to the next hold.
    bool carrying = false;
    CarriedListings carried;
    // The working directory's own descriptor has been listed through, from a use gone since.
    bool base_read = false;
    // The directories are held, and their lock was had without waiting or not yet tried.
    bool carried_may_serve = false;
};

Directories the_directories;

Directories& directories() {
    return the_directories;
}

KnownDirectory* known_by_key(const std::string& key) {
    for (KnownDirectory& dir : directories().known) {
        if (dir.key == key) return &dir;
    }
    return nullptr;
}

KnownDirectory* known_by_fd(int fd) {
    for (KnownDirectory& dir : directories().known) {
        if (dir.fd == fd) return &dir;
    }
    return nullptr;
}

KnownDirectory& add_known(const std::string& key, int fd, bool owned) {
    return directories().known.emplace_back(KnownDirectory{
        key, fd, owned, std::nullopt, {}, !owned && directories().base_read, std::nullopt});
}

// Keeps the listings made before the directories are held for the run that holds them next.
void carry_listings() {
    Directories& d = directories();
    for (KnownDirectory& dir : d.known) {
        if (!dir.names || !dir.listed_in) continue;
        d.carried.keep(
            CarriedListing{dir.key, *dir.listed_in, std::move(*dir.names), std::move(dir.answers)});
    }
}

void drop_carried() {
    directories().carried.clear();
    directories().carried_may_serve = false;
}

void close_known() {
    for (const KnownDirectory& dir : directories().known) {
        if (dir.owned) host::close_file(dir.fd);
    }
    directories().known.clear();
}

// A listing made before a run held its directories (the command line's name weighed as a Linux
// path), kept for the run's own lookups once it holds them, so that a large directory is not
// listed twice. It serves a directory only where its state (identity and change times) is the
// one taken just before the listing, compared when the run first needs the listing; and the
// directory that the run locks only once it has the lock without waiting. The walk to that
// directory before the lock lists only the directories above it, which its lock does not cover.
// Any other case lists afresh.
//
// Another run of the program writes in a directory only under its lock: it creates its target
// and the work file and deletes the work file. Had it the lock between our listing and our lock,
// we either waited for it (every listing is dropped then) or it was done before our lock, and
// its changes moved the change times that we compare after it. Once we have the lock no other
// run writes there. Another program may change a directory at any time, also between the
// listing and the comparison: that is seen as in a listing made then, as if the change came
// just after the run's lookup of that name. Where the file system's times are coarse (no
// fine-grained times after a query), a change within the clock tick of the state taken before
// the listing can go unseen; it is then seen that way too.
//
// The carried listing of a held directory, taken over where it may serve and is still true.
bool take_carried(KnownDirectory& dir) {
    Directories& d = directories();
    if (!d.carried_may_serve) return false;
    std::optional<CarriedListing> carried = d.carried.take(dir.key, dir.fd);
    if (!carried) return false;
    dir.names = std::move(carried->names);
    dir.answers = std::move(carried->answers);
    return true;
}

std::string child_key(const std::string& key, const std::string& component) {
    return key.back() == '\\' ? key + component : key + "\\" + component;
}

// The entry names of a directory, listed at its first need; null with `error` set when it cannot
// be listed.
const NameList* listing_of(KnownDirectory& dir, int& error) {
    error = 0;
    if (dir.names) return &*dir.names;
    if (take_carried(dir)) return &*dir.names;
    // Taken before the listing: a change made while it is read moves it.
    if (directories().carrying && !directories().holding) {
        dir.listed_in = host::directory_state(dir.fd);
    }
    if (dir.read) error = host::seek_to(dir.fd, 0);
    NameList names;
    if (error == 0) error = host::list_directory(dir.fd, names);
    dir.read = true;
    if (!dir.owned) directories().base_read = true;
    if (error != 0) return nullptr;
    dir.names = std::move(names);
    return &*dir.names;
}

/// One entry of a host directory looked up by its canonical name, from its listing.
struct EntryLookup {
    int error = 0;                         // errno when the directory cannot be listed
    std::optional<std::string> host_name;  // nothing when no entry has that name
};

EntryLookup look_up(KnownDirectory& dir, const std::string& dos_name) {
    EntryLookup lookup;
    if (auto answer = dir.answers.find(dos_name); answer != dir.answers.end()) {
        lookup.host_name = answer->second;
        return lookup;
    }
    const NameList* names = listing_of(dir, lookup.error);
    if (names == nullptr) return lookup;
    lookup.host_name = host_name_of(*names, dos_name);
    dir.answers.emplace(dos_name, lookup.host_name);
    return lookup;
}

// A directory of a path opened in the one above it: by its exact name where an entry has it
// (see find_entry), else by the host name its listing gives.
host::Opened open_subdirectory(KnownDirectory& dir, const std::string& component) {
    constexpr int flags = O_RDONLY | O_DIRECTORY;
    if (!dir.names && !has_wildcard(component)) {
        host::Opened exact = host::open_at(dir.fd, component, flags);
        // Only ENOENT leaves it open whether an entry has that exact name: a link to nothing.
        if (exact.error != ENOENT) return exact;
    }
    EntryLookup entry = look_up(dir, component);
    if (entry.error != 0) return host::Opened{-1, entry.error};
    if (!entry.host_name) return host::Opened{-1, ENOENT};
    return host::open_at(dir.fd, *entry.host_name, flags);
}

struct WalkStart {
    KnownDirectory* dir = nullptr;
    int error = 0;
};

// Paths below the working directory are walked from its descriptor, never again from the root
// by names: the directories above may have changed since the start, or be gone. A run that
// holds its directories opens the working directory anew, so that their lock ends with them.
WalkStart start_at(const std::string& key, bool below) {
    if (KnownDirectory* known = known_by_key(key)) return WalkStart{known, 0};
    if (below && !directories().holding) {
        return WalkStart{&add_known(key, host::base_directory(), false), 0};
    }
    host::Opened opened = below ? host::open_at(host::base_directory(), ".", O_RDONLY | O_DIRECTORY)
                                : host::open_file("/", O_RDONLY | O_DIRECTORY);
    if (opened.error != 0) return WalkStart{nullptr, opened.error};
    return WalkStart{&add_known(key, opened.fd, true), 0};
}

WalkStart start_of_walk(const DosPath& path, std::size_t depth, std::string& key,
                        std::size_t& next) {
    const std::optional<WorkingDirectory>& cwd = working_directory();
    bool below =
        cwd && cwd->components.size() <= depth &&
        std::equal(cwd->components.begin(), cwd->components.end(), path.components.begin());
    key = below ? canonical_text(cwd->components) : "C:\\";
    next = below ? cwd->components.size() : 0;
    return start_at(key, below);
}

// The DOS names of host entries below the working directory, from the listings that lookups
// use: made within a DirectoryUse, the lookups of the same names by their DOS names list no
// directory again.
bool name_below_working_directory(const WorkingDirectory& cwd,
                                  const std::vector<std::string>& parts,
                                  std::vector<std::string>& components) {
    if (parts.size() == cwd.host_parts.size()) return true;
    std::string key = canonical_text(cwd.components);
    WalkStart start = start_at(key, true);
    if (start.error != 0) return false;
    KnownDirectory* dir = start.dir;
    for (std::size_t next = cwd.host_parts.size(); next < parts.size(); ++next) {
        int error = 0;
        const NameList* names = listing_of(*dir, error);
        if (names == nullptr) return false;
        std::optional<std::string> name = dos_name_in(names->strings(), parts[next]);
        if (!name) return false;
        components.push_back(*name);
        if (next + 1 == parts.size()) break;
        key = child_key(key, *name);
        KnownDirectory* known = known_by_key(key);
        if (known == nullptr) {
            host::Opened sub = host::open_at(dir->fd, parts[next], O_RDONLY | O_DIRECTORY);
            if (sub.error != 0) return false;
            known = &add_known(key, sub.fd, true);
        }
        dir = known;
    }
    return true;
}

}  // namespace

void take_working_directory() {
    TakenDirectory& taken = taken_directory();
    taken.taken = true;
    taken.directory.reset();
    // The directories found so far may lie below the descriptor given up here.
    close_known();
    drop_carried();
    directories().base_read = false;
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
    bool below = cwd && parts.size() >= cwd->host_parts.size() &&
                 std::equal(cwd->host_parts.begin(), cwd->host_parts.end(), parts.begin());
    std::vector<std::string> components = below ? cwd->components : std::vector<std::string>{};
    if (below) {
        DirectoryUse use;
        if (!name_below_working_directory(*cwd, parts, components)) return std::nullopt;
    } else {
        std::string directory("/");
        for (const std::string& part : parts) {
            std::optional<std::string> name = find_dos_name(directory, part);
            if (!name) return std::nullopt;
            components.push_back(std::move(*name));
            directory = host_join(directory, part);
        }
    }
    std::string text = canonical_text(components);
    if (text.size() > longest) return std::nullopt;
    return text;
}

HostDirectory find_directory(const DosPath& path) {
    // No drive but C: exists; an absolute name on another one finds no directory.
    if (path.drive != 'C') return HostDirectory{ENOENT, -1};
    std::size_t depth = path.components.empty() ? 0 : path.components.size() - 1;
    std::string key;
    std::size_t next = 0;
    WalkStart start = start_of_walk(path, depth, key, next);
    if (start.error != 0) return HostDirectory{start.error, -1};
    KnownDirectory* dir = start.dir;
    for (; next < depth; ++next) {
        key = child_key(key, path.components[next]);
        KnownDirectory* known = known_by_key(key);
        if (known == nullptr) {
            host::Opened sub = open_subdirectory(*dir, path.components[next]);
            if (sub.error != 0) return HostDirectory{sub.error, -1};
            known = &add_known(key, sub.fd, true);
        }
        dir = known;
    }
    return HostDirectory{0, dir->fd};
}

HostEntry find_entry(int directory, const std::string& dos_name) {
    KnownDirectory& dir = *known_by_fd(directory);
    HostEntry entry;
    entry.directory = directory;
    // The exact name settles the lookup without a listing: an entry spelled as its canonical name
    // always has that name (an upper-case spelling wins over the others, and no shaped or
    // generated name takes one that an entry has as its own). Wildcards are no entry's name.
    if (!dir.names && !has_wildcard(dos_name)) {
        host::FileKind kind = host::kind_at(directory, dos_name, false);
        if (kind.error == 0) {
            entry.name = dos_name;
            entry.exists = true;
            entry.kind = kind;
            return entry;
        }
    }
    EntryLookup found = look_up(dir, dos_name);
    entry.error = found.error;
    entry.kind.error = ENOENT;
    entry.exists = found.host_name.has_value();
    entry.name = found.host_name ? std::move(*found.host_name) : dos_name;
    return entry;
}

HostEntry find_entry(const DosPath& path) {
    if (path.components.empty()) {
        HostEntry root{0, AT_FDCWD, "/", true, {}};
        root.kind.error = ENOENT;
        return root;
    }
    HostDirectory dir = find_directory(path);
    if (dir.error != 0) {
        HostEntry missing;
        missing.error = dir.error;
        return missing;
    }
    return find_entry(dir.fd, path.components.back());
}

DirectoryListing list_canonical(int directory) {
    DirectoryListing listing;
    const NameList* names = listing_of(*known_by_fd(directory), listing.error);
    if (names != nullptr) listing.entries = dos_names(names->strings());
    return listing;
}

void note_created(int directory, const std::string& name) {
    KnownDirectory* dir = known_by_fd(directory);
    if (dir == nullptr || !dir->names) return;
    // The lookup found no entry of this name. Should another program have made one meanwhile,
    // the listing holds it twice, which the naming takes as once.
    dir->names->add(name);
    // A new file takes a canonical name that no entry had, which no other entry's name depends
    // on but the generated ones, whose numbers skip the names taken.
    if (name.find('~') != std::string::npos) dir->answers.clear();
    dir->answers.insert_or_assign(name, name);
}

void note_removed(int directory, const std::string& name) {
    KnownDirectory* dir = known_by_fd(directory);
    if (dir == nullptr || !dir->names) return;
    dir->names->remove(name);
    // A name given up may pass to another entry.
    dir->answers.clear();
}

DirectoryUse::DirectoryUse(bool carry_to_next_hold) {
    ++directories().uses;
    if (carry_to_next_hold) directories().carrying = true;
}

DirectoryUse::~DirectoryUse() {
    Directories& d = directories();
    if (--d.uses > 0) return;
    if (!d.holding) {
        if (d.carrying) carry_listings();
        close_known();
    }
    d.carrying = false;
}

void hold_directories() {
    directories().holding = true;
    directories().carried_may_serve = true;
}

void release_directories() {
    Directories& d = directories();
    // Listings made under a hold are not carried: its lock ends here.
    if (d.holding) drop_carried();
    d.holding = false;
    if (d.uses == 0) close_known();
}

void directory_locked(bool without_waiting) {
    if (!without_waiting) drop_carried();
}

void forget_listings() {
    for (KnownDirectory& dir : directories().known) {
        dir.names.reset();
        dir.answers.clear();
    }
    drop_carried();
}
}  // namespace textio
