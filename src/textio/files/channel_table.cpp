#include "textio/files/channel_table.h"

#include <cstring>

#include "textio/core/end_actions.h"
#include "textio/files/channel_files.h"
#include "textio/files/host_files.h"

namespace textio {

namespace {

// The open channels by number; entry 0 is never used.
std::array<std::unique_ptr<Channel>, last_channel + 1> slots;

bool end_action_pending = false;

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
    return host::close_file(channel->fd);
}

void release_all_channels() {
    for (int number = first_channel; number <= last_channel; ++number) {
        if (find_channel(number) != nullptr) release_channel(number);
    }
    end_action_pending = false;
}

int write_out(Channel& channel) {
    if (channel.truncate_pending) {
        if (int error = host::cut_to_zero(channel.fd)) return host::transfer_error(error);
        channel.truncate_pending = false;
    }
    if (channel.index == 0) return 0;
    host::Transfer put = host::write_block(channel.fd, channel.buffer.data(), channel.index);
    channel.file_offset += static_cast<std::int64_t>(put.count);
    if (put.count == channel.index) {
        channel.index = 0;
        return 0;
    }
    if (host::is_disk_full(put.error)) return error::disk_full;
    std::size_t left = channel.index - put.count;
    std::memmove(channel.buffer.data(), channel.buffer.data() + put.count, left);
    channel.index = static_cast<std::uint16_t>(left);
    return host::transfer_error(put.error);
}

}  // namespace textio
