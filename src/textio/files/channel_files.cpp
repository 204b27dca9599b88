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

void take_identity(Channel& channel, const host::FileKind& kind) {
    channel.device = kind.device;
    channel.inode = kind.inode;
}

// Devices, pipes and sockets are no files for a channel; a pipe would even block the open.
void check_ordinary_file(const host::FileKind& kind) {
    if (!kind.regular) raise_error(error::path_file_access_error);
}

void open_for_input(const HostTarget& target, Channel& channel) {
    if (!target.exists) raise_error(error::file_not_found);
    host::FileKind kind = host::file_kind(target.path);
    if (kind.error != 0) raise_error(host::input_open_error(kind.error));
    check_ordinary_file(kind);
    host::Opened opened = host::open_file(target.path, O_RDONLY);
    if (opened.error != 0) raise_error(host::input_open_error(opened.error));
    channel.fd = opened.fd;
    take_identity(channel, kind);
    channel.opened_length = kind.size;
}

void open_existing_for_output(const HostTarget& target, Channel& channel) {
    host::FileKind kind = host::file_kind(target.path);
    // A link whose target is missing: creating through it would put the file elsewhere.
    if (kind.error == ENOENT) raise_error(error::path_file_access_error);
    if (kind.error != 0) raise_error(host::output_open_error(kind.error, false));
    check_ordinary_file(kind);
    // The read-only attribute; root would be let through by the system, so look at it here.
    if (!kind.owner_writable) raise_error(error::path_file_access_error);
    // A link under another name to a file that is open would cut that file.
    if (channel_open_on(kind.device, kind.inode)) raise_error(error::file_already_open);
    host::Opened opened = host::open_file(target.path, O_WRONLY);
    if (opened.error != 0) raise_error(host::output_open_error(opened.error, false));
    channel.fd = opened.fd;
    take_identity(channel, kind);
}

void create_for_output(const HostTarget& target, Channel& channel) {
    host::Opened opened = host::open_file(target.path, O_WRONLY | O_CREAT, 0666);
    if (opened.error != 0) raise_error(host::output_open_error(opened.error, true));
    channel.fd = opened.fd;
    take_identity(channel, host::descriptor_kind(opened.fd));
}

void open_channel(const Text& name, int number, ChannelMode mode) {
    if (name.empty()) raise_error(error::bad_file_name_or_number);
    DosPath path = canonical_path(name.view(), host_current_directory);
    if (path.wildcard_in_last()) raise_error(error::bad_file_name);
    if (number < first_channel || number > last_channel)
        raise_error(error::bad_file_name_or_number);
    if (find_channel(number) != nullptr) raise_error(error::file_already_open);
    bool output = mode == ChannelMode::output;
    if (output && channel_open_on(path.text)) raise_error(error::file_already_open);
    HostTarget target = resolve_host_path(path);
    if (target.error != 0) raise_error(host::directory_error(target.error, output));

    auto channel = std::make_unique<Channel>();
    channel->number = number;
    channel->mode = mode;
    channel->canonical_path = std::move(path.text);
    if (!output) {
        open_for_input(target, *channel);
    } else if (target.exists) {
        open_existing_for_output(target, *channel);
    } else {
        create_for_output(target, *channel);
    }
    add_channel(std::move(channel));
}

/// An ordinary file that delete_file found.
struct Match {
    std::string canonical_path;
    std::string host_path;
    bool read_only = false;
};

ErrorNumber delete_listing_error(int error) {
    return error == ENOENT || error == ENOTDIR ? error::file_not_found : host::delete_error(error);
}

// Canonical name to host name for the entries of a directory that a pattern names.
std::map<std::string, std::string> named_entries(const std::string& directory,
                                                 const std::string& pattern) {
    if (!has_wildcard(pattern)) {
        EntryLookup entry = find_entry(directory, pattern);
        if (entry.error != 0) raise_error(delete_listing_error(entry.error));
        if (!entry.host_name) return {};
        return {{pattern, std::move(*entry.host_name)}};
    }
    DirectoryListing listing = list_canonical(directory);
    if (listing.error != 0) raise_error(delete_listing_error(listing.error));
    std::map<std::string, std::string> named;
    for (auto& [canonical, host_name] : listing.entries) {
        // Host entries beginning with a dot are hidden files: only their own name reaches them.
        if (!wildcard_match(pattern, canonical) || host_name.front() == '.') continue;
        named.emplace(canonical, std::move(host_name));
    }
    return named;
}

// Every ordinary file in the directory whose canonical name matches the last component.
std::vector<Match> find_matches(const DosPath& path) {
    HostDirectory dir = resolve_directory(path);
    if (dir.error != 0) raise_error(delete_listing_error(dir.error));
    std::vector<Match> matches;
    for (const auto& [canonical, host_name] : named_entries(dir.host, path.components.back())) {
        std::string host_path = host_join(dir.host, host_name);
        host::FileKind kind = host::file_kind(host_path);
        // Directories, devices and links to nothing are never ordinary files.
        if (kind.error != 0 || !kind.regular) continue;
        matches.push_back(
            Match{std::string(path.directory_text()) + canonical, host_path, !kind.owner_writable});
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
    std::vector<Match> matches = find_matches(path);
    if (matches.empty()) raise_error(error::file_not_found);
    for (const Match& match : matches) {
        if (channel_open_on(match.canonical_path)) raise_error(error::file_already_open);
        // The read-only attribute holds for root too, whom unlink() would obey.
        if (match.read_only) raise_error(error::path_file_access_error);
        if (int error = host::remove_file(match.host_path)) raise_error(host::delete_error(error));
    }
}

}  // namespace textio
