// Opening, closing and deleting: the channel operations that name files.
#include "textio/files/channel_files.h"

#include <fcntl.h>

#include <cerrno>
#include <map>
#include <utility>
#include <vector>

#include "textio/files/channel_table.h"
#include "textio/files/channels.h"
#include "textio/files/dos_host.h"
#include "textio/files/dos_path.h"
#include "textio/files/host_files.h"

namespace textio {

namespace {

// Opened without waiting and never as a controlling terminal: until the descriptor has been
// looked at, the entry may be a pipe (whose open would wait for the other end) or a device. For
// the regular files kept, O_NONBLOCK changes nothing.
constexpr int open_flags = O_NONBLOCK | O_NOCTTY;

// A pipe without a reader, a socket or a device without a driver, which only a special file
// gives: no file for a channel.
bool is_special_file(int error) {
    return error == ENXIO || error == ENODEV;
}

// The one look at the opened descriptor: what it is, its identity and its length. Devices,
// pipes and sockets are no files for a channel; a refused look fails as the open would.
host::FileKind ordinary_file(int fd, bool output) {
    host::FileKind kind = host::descriptor_kind(fd);
    if (kind.error == 0 && kind.regular) return kind;
    host::close_file(fd);
    if (kind.error == 0) raise_error(error::path_file_access_error);
    raise_error(output ? host::output_open_error(kind.error, false)
                       : host::input_open_error(kind.error));
}

void take_descriptor(Channel& channel, int fd, const host::FileKind& kind) {
    channel.fd = fd;
    channel.device = kind.device;
    channel.inode = kind.inode;
}

void open_for_input(const HostEntry& entry, Channel& channel) {
    if (!entry.exists) raise_error(error::file_not_found);
    host::Opened opened = host::open_at(entry.directory, entry.name, O_RDONLY | open_flags);
    if (is_special_file(opened.error)) raise_error(error::path_file_access_error);
    if (opened.error != 0) raise_error(host::input_open_error(opened.error));
    host::FileKind kind = ordinary_file(opened.fd, false);
    take_descriptor(channel, opened.fd, kind);
    channel.opened_length = kind.size;
}

void open_existing_for_output(const HostEntry& entry, Channel& channel) {
    host::Opened opened = host::open_at(entry.directory, entry.name, O_WRONLY | open_flags);
    // A link whose target is missing: creating through it would put the file elsewhere.
    if (opened.error == ENOENT || is_special_file(opened.error)) {
        raise_error(error::path_file_access_error);
    }
    if (opened.error != 0) raise_error(host::output_open_error(opened.error, false));
    host::FileKind kind = ordinary_file(opened.fd, true);
    // The read-only attribute; root would be let through by the system, so look at it here.
    // And a link under another name to a file that is open would cut that file.
    bool read_only = !kind.owner_writable;
    if (read_only || channel_open_on(kind.device, kind.inode)) {
        host::close_file(opened.fd);
        raise_error(read_only ? error::path_file_access_error : error::file_already_open);
    }
    take_descriptor(channel, opened.fd, kind);
}

void create_for_output(const HostEntry& entry, Channel& channel) {
    host::Opened opened =
        host::open_at(entry.directory, entry.name, O_WRONLY | O_CREAT | open_flags, 0666);
    if (opened.error != 0) raise_error(host::output_open_error(opened.error, true));
    note_created(entry.directory, entry.name);
    take_descriptor(channel, opened.fd, ordinary_file(opened.fd, true));
}

// The canonical path, its one lookup, the one open and the one look at what was opened.
void open_channel(const Text& name, int number, ChannelMode mode) {
    if (name.empty()) raise_error(error::bad_file_name_or_number);
    DosPath path = canonical_path(name.view(), host_current_directory);
    if (path.wildcard_in_last()) raise_error(error::bad_file_name);
    if (number < first_channel || number > last_channel)
        raise_error(error::bad_file_name_or_number);
    if (find_channel(number) != nullptr) raise_error(error::file_already_open);
    bool output = mode == ChannelMode::output;
    if (output && channel_open_on(path.text)) raise_error(error::file_already_open);
    DirectoryUse use;
    HostEntry entry = find_entry(path);
    if (entry.error != 0) raise_error(host::directory_error(entry.error, output));

    auto channel = std::make_unique<Channel>();
    channel->number = number;
    channel->mode = mode;
    channel->canonical_path = std::move(path.text);
    if (!output) {
        open_for_input(entry, *channel);
    } else if (entry.exists) {
        open_existing_for_output(entry, *channel);
    } else {
        create_for_output(entry, *channel);
    }
    add_channel(std::move(channel));
}

/// An ordinary file that delete_file found.
struct Match {
    std::string canonical_path;
    std::string host_name;
    bool read_only = false;
};

ErrorNumber delete_listing_error(int error) {
    return error == ENOENT || error == ENOTDIR ? error::file_not_found : host::delete_error(error);
}

// Canonical name to host name for the entries of a directory that a pattern names, with what
// the lookup saw of them.
struct NamedEntry {
    std::string host_name;
    host::FileKind kind;
};
std::map<std::string, NamedEntry> named_entries(int directory, const std::string& pattern) {
    if (!has_wildcard(pattern)) {
        HostEntry entry = find_entry(directory, pattern);
        if (entry.error != 0) raise_error(delete_listing_error(entry.error));
        if (!entry.exists) return {};
        return {{pattern, NamedEntry{std::move(entry.name), entry.kind}}};
    }
    DirectoryListing listing = list_canonical(directory);
    if (listing.error != 0) raise_error(delete_listing_error(listing.error));
    std::map<std::string, NamedEntry> named;
    for (auto& [canonical, host_name] : listing.entries) {
        // Host entries beginning with a dot are hidden files: only their own name reaches them.
        if (!wildcard_match(pattern, canonical) || host_name.front() == '.') continue;
        named.emplace(canonical, NamedEntry{std::move(host_name), host::FileKind{ENOENT}});
    }
    return named;
}

// Every ordinary file in the directory whose canonical name matches the last component.
std::vector<Match> find_matches(const DosPath& path, int directory) {
    std::vector<Match> matches;
    for (auto& [canonical, entry] : named_entries(directory, path.components.back())) {
        // What the lookup saw is the file unless it is a link, which is followed.
        host::FileKind kind = entry.kind.error == 0 && !entry.kind.symbolic_link
                                  ? entry.kind
                                  : host::kind_at(directory, entry.host_name, true);
        // Directories, devices and links to nothing are never ordinary files.
        if (kind.error != 0 || !kind.regular) continue;
        matches.push_back(Match{std::string(path.directory_text()) + canonical,
                                std::move(entry.host_name), !kind.owner_writable});
    }
    return matches;
}

}  // namespace

void open_input(const Text& name, int channel, const Where& where) {
    SiteScope scope(where);
    open_channel(name, channel, ChannelMode::input);
}

void open_output(const Text& name, int channel, const Where& where) {
    SiteScope scope(where);
    open_channel(name, channel, ChannelMode::output);
}

void empty_on_signal(int channel) {
    if (Channel* open = find_channel(channel)) mark_emptied_by_signal(*open);
}

void close_channel(int channel, const Where& where) {
    SiteScope scope(where);
    Channel* open = find_channel(channel);
    if (open == nullptr) return;
    ErrorNumber error = open->mode == ChannelMode::output ? write_out(*open) : error::none;
    int close_failure = release_channel(channel);
    if (error == error::none && close_failure != 0) error = host::close_error(close_failure);
    if (error != error::none) raise_error(error);
}

void close_all(const Where& where) {
    SiteScope scope(where);
    for (int channel = first_channel; channel <= last_channel; ++channel) close_channel(channel);
}

void delete_file(const Text& name, const Where& where) {
    SiteScope scope(where);
    if (name.empty()) raise_error(error::bad_file_name);
    DosPath path = canonical_path(name.view(), host_current_directory);
    if (path.components.empty()) raise_error(error::file_not_found);
    DirectoryUse use;
    HostDirectory dir = find_directory(path);
    if (dir.error != 0) raise_error(delete_listing_error(dir.error));
    std::vector<Match> matches = find_matches(path, dir.fd);
    if (matches.empty()) raise_error(error::file_not_found);
    for (const Match& match : matches) {
        if (channel_open_on(match.canonical_path)) raise_error(error::file_already_open);
        // The read-only attribute holds for root too, whom unlink() would obey.
        if (match.read_only) raise_error(error::path_file_access_error);
        if (int error = host::remove_at(dir.fd, match.host_name)) {
            raise_error(host::delete_error(error));
        }
        note_removed(dir.fd, match.host_name);
    }
}

}  // namespace textio
