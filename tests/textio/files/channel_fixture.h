// A scratch working directory for channel tests, with every channel closed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/error_of.h"
#include "support/scratch_dir.h"
#include "textio/core/end_actions.h"
#include "textio/core/trap.h"
#include "textio/files/channel_files.h"
#include "textio/files/channel_table.h"
#include "textio/files/channels.h"
#include "textio/files/directory_lock.h"
#include "textio/files/host_files.h"

namespace textio::testing {

using test_support::error_of;
using test_support::ScratchDir;

class ChannelFixture : public ::testing::Test {
  protected:
    ChannelFixture() { dir.enter(); }

    // The channel table is shared by the whole process: the next test starts with none open.
    void TearDown() override {
        host::reset_system_calls();
        unlock_directory();
        release_all_channels();
        clear_end_actions();
        reset_error_trap();
    }

    /// Writes `bytes` as T.TXT and opens it for input on channel 1.
    void open_text(const std::string& bytes) {
        dir.write("T.TXT", bytes);
        open_input("T.TXT", 1);
    }

    static std::string line(int channel) { return std::string(read_line(channel).view()); }

    ScratchDir dir;
};

}  // namespace textio::testing
