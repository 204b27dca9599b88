// A fixture that narrows the string space for a test and gives it back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>

#include "textio/text/text.h"

class StringSpaceFixture : public ::testing::Test {
  protected:
    void TearDown() override { textio::set_string_space_limit(saved_); }
    // Leaves room for exactly `bytes` more bytes beside the texts alive now.
    void leave_room(std::size_t bytes) {
        textio::set_string_space_limit(textio::string_space_used() + bytes);
    }

  private:
    std::size_t saved_ = textio::string_space_limit();
};
