// The lock that keeps conversions in one directory apart: they all share one work file name.
#pragma once

#include "textio/text.h"

namespace textio {

/// Waits for and takes the exclusive lock of the host directory that holds the named file,
/// giving up any lock held before. Never raises and shows nothing of its own (a run that must
/// wait sends out what it has written so far): where the name reaches no directory, or its file
/// system cannot lock, the program goes on without a lock.
void lock_directory_of(const Text& file_name);
/// Gives the lock up; nothing happens when none is held.
void unlock_directory();

}  // namespace textio
