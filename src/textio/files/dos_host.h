// Where canonical DOS paths live on the host: drive C: is the root /, its current directory is
// the working directory taken at start, and no other drive exists. Each host directory shows
// its entries under the names of dos_names.h.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "textio/files/dos_path.h"

namespace textio {

/// Takes the working directory for the run: its host path, a descriptor that every lookup below
/// it starts from, and its canonical components made of the DOS names of the directories above
/// it. The program does it at start and the first lookup does it when nobody has; a test that
/// changes directory does it again. Without a working directory relative names raise 68.
void take_working_directory();

/// The current directory of a drive for canonical_path: for C: the working directory taken at
/// start; nothing for other drives, or when there is no working directory.
std::optional<std::vector<std::string>> host_current_directory(char drive);

/// The canonical DOS path by which a host path (absolute, or relative to the working directory)
/// is reached: nothing when its file does not exist, a directory on the way cannot be listed,
/// or the path would be longer than `longest` characters. "." and ".." are taken as written.
std::optional<std::string> dos_name_of_host_path(const std::string& host_path,
                                                 std::size_t longest = max_path_length);

/// The entries of one host directory under their canonical names.
struct DirectoryListing {
    int error = 0;                               // errno when the directory cannot be listed
    std::map<std::string, std::string> entries;  // canonical name to host name
};
DirectoryListing list_canonical(const std::string& host_directory);

/// One entry of a host directory looked up by its canonical name, from one listing.
struct EntryLookup {
    int error = 0;                         // errno when the directory cannot be listed
    std::optional<std::string> host_name;  // nothing when no entry has that name
};
EntryLookup find_entry(const std::string& host_directory, const std::string& dos_name);

/// The host directory that holds the last component of a path. Host paths below the working
/// directory are relative to its descriptor; others are absolute.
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

/// `directory` and `name` joined by a slash; "." as the directory gives `name` alone.
std::string host_join(const std::string& directory, const std::string& name);

}  // namespace textio
