// The lock that keeps conversions in one directory apart: they all share one work file name.
#pragma once

#include "textio/text/text.h"

namespace textio {

/// Waits for and takes the exclusive lock of the host directory that holds the named file,
/// giving up any lock held before. From then on the directories are held (hold_directories):
/// that directory is resolved once, and every later open, creation and deletion in it goes
/// through the descriptor that holds the lock. Never raises and shows nothing of its own: where
/// the name reaches no directory, or its file system cannot lock, the program goes on without a
/// lock. `before_waiting` runs once when the lock is held by another run, before the wait for it.
void lock_directory_of(const Text& file_name, void (*before_waiting)() = nullptr);
/// Gives the lock up and releases the held directories; nothing happens when none is held.
void unlock_directory();

}  // namespace textio
