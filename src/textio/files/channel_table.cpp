#include "textio/files/channel_table.h"

#include <unistd.h>

#include <csignal>
#include <cstring>

#include "textio/core/end_actions.h"
#include "textio/core/signal_ends.h"
#include "textio/files/channel_files.h"
#include "textio/files/host_files.h"

namespace textio {

namespace {

// The open channels by number; entry 0 is never used.
std::array<std::unique_ptr<Channel>, last_channel + 1> slots;

bool end_action_pending = false;

// The descriptors that a signal ending the program cuts to zero length; -1 for a free place.
// Read by the signal handler, so plain values, each put in place before the handler needs it.
constexpr int max_emptied = 4;
volatile std::sig_atomic_t emptied_fds[max_emptied] = {-1, -1, -1, -1};

void empty_marked_files() {
    for (int i = 0; i < max_emptied; ++i) {
        int fd = emptied_fds[i];
        if (fd >= 0) {
            int ignored = ftruncate(fd, 0);
            (void)ignored;
        }
    }
}

// Before its descriptor is closed, so that a signal never cuts a file opened later on it.
void unmark(int fd) {
    for (int i = 0; i < max_emptied; ++i) {
        if (emptied_fds[i] == fd) emptied_fds[i] = -1;
    }
}

void register_end_action() {
    if (end_action_pending) return;
    end_action_pending = true;
    // The end runs this again after a close that raises, to close the channels left open.
    add_end_action([] {
        end_action_pending = false;
        close_all();
    });
}

}  // namespace

Channel* find_channel(int number) {
    if (number < first_channel || number > last_channel) return nullptr;
    return slots[static_cast<std::size_t>(number)].get();
}

bool channel_open_on(const std::string& canonical_path) {
    for (const auto& slot : slots) {
        if (slot && slot->canonical_path == canonical_path) return true;
    }
    return false;
}

bool channel_open_on(dev_t device, ino_t inode) {
    for (const auto& slot : slots) {
        if (slot && slot->device == device && slot->inode == inode) return true;
    }
    return false;
}

void add_channel(std::unique_ptr<Channel> channel) {
    register_end_action();
    auto number = static_cast<std::size_t>(channel->number);
    slots[number] = std::move(channel);
}

int release_channel(int number) {
    std::unique_ptr<Channel> channel = std::move(slots[static_cast<std::size_t>(number)]);
    if (channel->emptied_by_signal) unmark(channel->fd);
    return host::close_file(channel->fd);
}

void mark_emptied_by_signal(Channel& channel) {
    if (channel.emptied_by_signal || channel.mode != ChannelMode::output) return;
    for (int i = 0; i < max_emptied; ++i) {
        if (emptied_fds[i] >= 0) continue;
        emptied_fds[i] = channel.fd;
        channel.emptied_by_signal = true;
        add_signal_end_action(empty_marked_files);
        return;
    }
}

void release_all_channels() {
    for (int number = first_channel; number <= last_channel; ++number) {
        if (find_channel(number) != nullptr) release_channel(number);
    }
    end_action_pending = false;
}

ErrorNumber write_out(Channel& channel) {
    if (channel.truncate_pending) {
        if (int error = host::cut_to_zero(channel.fd)) return host::transfer_error(error);
        channel.truncate_pending = false;
    }
    if (channel.index == 0) return error::none;
    host::Transfer put = host::write_block(channel.fd, channel.buffer.data(), channel.index);
    channel.file_offset += static_cast<std::int64_t>(put.count);
    if (put.count == channel.index) {
        channel.index = 0;
        return error::none;
    }
    if (host::is_disk_full(put.error)) return error::disk_full;
    std::size_t left = channel.index - put.count;
    std::memmove(channel.buffer.data(), channel.buffer.data() + put.count, left);
    channel.index = static_cast<std::uint16_t>(left);
    return host::transfer_error(put.error);
}

}  // namespace textio
