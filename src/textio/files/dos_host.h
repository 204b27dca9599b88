// Where canonical DOS paths live on the host: drive C: is the root /, its current directory is
// the working directory taken at start, and no other drive exists. Each host directory shows
// its entries under the names of dos_names.h.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "textio/files/dos_path.h"
#include "textio/files/host_files.h"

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

/// The directory that holds the last component of a canonical path, open. Its descriptor stays
/// valid while a DirectoryUse lives, or while the directories are held.
struct HostDirectory {
    int error = 0;  // errno of the first directory part that is missing or cannot be opened
    int fd = -1;
};
HostDirectory find_directory(const DosPath& path);

/// An entry of such a directory, looked up by its canonical name.
struct HostEntry {
    int error = 0;        // as for HostDirectory, or the errno of the directory's listing
    int directory = -1;   // the directory's descriptor
    std::string name;     // the host entry's name, or the canonical name a new file takes
    bool exists = false;  // a host entry has the canonical name
    host::FileKind kind;  // what the entry is when its lookup saw it (kind.error otherwise)
};
HostEntry find_entry(int directory, const std::string& dos_name);
/// find_directory, then find_entry of the last component; the root itself is "/".
HostEntry find_entry(const DosPath& path);

/// The entries of a directory found above under their canonical names.
struct DirectoryListing {
    int error = 0;                               // errno when the directory cannot be listed
    std::map<std::string, std::string> entries;  // canonical name to host name
};
DirectoryListing list_canonical(int directory);

/// What the program itself did in a directory found above, so that a listing kept for the run
/// stays true.
void note_created(int directory, const std::string& name);
void note_removed(int directory, const std::string& name);

/// Directories found while one lives stay open, and their listings are kept, until the last one
/// ends: one listing serves every lookup of an operation. Where one asks to `carry_to_next_hold`
/// (the command line's name weighed before the run locks its directory), the listings made
/// outside a hold are kept for the next hold_directories, for directory_locked to judge.
class DirectoryUse {
  public:
    explicit DirectoryUse(bool carry_to_next_hold = false);
    ~DirectoryUse();
    DirectoryUse(const DirectoryUse&) = delete;
    DirectoryUse& operator=(const DirectoryUse&) = delete;
};

/// For a run of the program, which is the only writer of the directory it has locked: from now
/// on the directories found stay open and their listings are kept, until release_directories.
/// A directory found once is reached through its descriptor from then on, whatever is renamed
/// on the way meanwhile.
void hold_directories();
/// Closes them all and drops their listings; lookups start afresh.
void release_directories();
/// Listings made before the hold serve the held directories where those are still as they were
/// listed: the walk to the directory to lock, and the rest of the run where the lock of that
/// directory was had `without_waiting`. Otherwise, a wait or no lock, they are dropped here.
void directory_locked(bool without_waiting);
/// Drops the listings kept, those made before the hold too, and keeps the directories: another
/// program has written in them.
void forget_listings();

}  // namespace textio
