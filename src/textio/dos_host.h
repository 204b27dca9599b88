// Where canonical DOS paths live on the host: drive C: is the root /, its current directory is
// the working directory, and no other drive exists.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "textio/dos_path.h"

namespace textio {

/// The canonical name a host entry is reached by, or nothing when no DOS name can reach it
/// (a name beginning with a dot, a second dot, a reserved character, a wildcard, a backslash).
std::optional<std::string> canonical_entry_name(std::string_view host_name);

/// The current directory of a drive for canonical_path: for C: the working directory with
/// each of its components shaped as an 8.3 name; nothing for other drives, or when the
/// working directory has no DOS name.
std::optional<std::vector<std::string>> host_current_directory(char drive);

/// The entries of one host directory under their canonical names.
struct DirectoryListing {
    int error = 0;                               // errno when the directory cannot be listed
    std::map<std::string, std::string> entries;  // canonical name to host name
};
DirectoryListing list_canonical(const std::string& host_directory);

/// The host directory that holds the last component of a path.
struct HostDirectory {
    int error = 0;  // errno of the first directory part that is missing or cannot be listed
    std::string host;
};
HostDirectory resolve_directory(const DosPath& path);

/// A canonical path resolved to the host.
struct HostTarget {
    int error = 0;          // as for HostDirectory
    std::string directory;  // host path of the directory that holds the file
    std::string path;       // the matching host entry, or the canonical name to create
    bool exists = false;    // a host entry matches the last component
};
HostTarget resolve_host_path(const DosPath& path);

/// `directory` and `name` joined by a slash.
std::string host_join(const std::string& directory, const std::string& name);

}  // namespace textio
