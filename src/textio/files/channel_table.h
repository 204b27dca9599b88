// The table of channel numbers that owns the channel records, and block write-out.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "textio/core/errors.h"
#include "textio/files/channel.h"

namespace textio {

/// The open channel with this number, or null (also for numbers outside 1 to 255).
Channel* find_channel(int number);
/// Whether a channel of either mode is open on this canonical path.
bool channel_open_on(const std::string& canonical_path);
/// Whether a channel of either mode is open on this host file.
bool channel_open_on(dev_t device, ino_t inode);
/// Takes a new record into the table; the first one registers the closing of all channels as
/// an end action.
void add_channel(std::unique_ptr<Channel> channel);
/// Closes the file and frees the number; returns 0 or the errno of the close.
int release_channel(int number);
/// From now until the channel is released, a signal that ends the program empties its file.
void mark_emptied_by_signal(Channel& channel);
/// Closes every channel's file without writing out what waits and forgets the closing end
/// action's registration: the table as at start.
void release_all_channels();

/// Block write-out: the pending cut, then every waiting byte. Returns error::none or a run-time
/// error:
/// 61 (the file system is full) loses the waiting bytes and the caller must release the
/// channel; after 57, 70 or 75 the bytes not written still wait and the channel stays usable.
ErrorNumber write_out(Channel& channel);

}  // namespace textio
