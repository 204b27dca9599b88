// A scratch working directory for channel tests, with every channel closed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/error_of.h"
#include "support/scratch_dir.h"
#include "textio/channel_files.h"
#include "textio/channels.h"
#include "textio/ends.h"
#include "textio/host_files.h"

namespace textio::testing {

using test_support::error_of;
using test_support::ScratchDir;

class ChannelFixture : public ::testing::Test {
  protected:
    ChannelFixture() { dir.enter(); }

    // The channel table is shared by the whole process: the next test starts with none open.
    void TearDown() override {
        host::reset_system_calls();
        reset_library();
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
