// A scratch working directory for channel tests, with every channel closed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "scratch_dir.h"
#include "textio/channel_files.h"
#include "textio/channels.h"
#include "textio/host_files.h"

namespace textio::testing {

class ChannelFixture : public ::testing::Test {
  protected:
    void TearDown() override {
        host::reset_system_calls();
        // The channel table is shared by the whole process; a close that fails leaves the
        // later channels open, so go round until none raises.
        for (int round = 0; round < 3; ++round) {
            if (error_of([] { close_all(); }) == 0) break;
        }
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
