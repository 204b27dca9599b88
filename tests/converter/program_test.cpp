// The program's own routine: the start column of a banner line.
#include "converter/program.h"

#include <gtest/gtest.h>

#include <string>

#include "textio/core/errors.h"

namespace {

using textio::Text;

TEST(Program, CentreColumnOfBannerLinesKeepsTheCallersStep) {
    textio::set_step(21);
    EXPECT_EQ(converter::centre_column("VELLANDOR SCREEN FILE CONVERSION UTILITY"), 20);
    EXPECT_EQ(converter::centre_column("Version 1.01"), 34);
    // Wider than the screen: the distance from the centre, as the absolute value gives it.
    EXPECT_EQ(converter::centre_column(Text(std::string(81, 'x'))), 0);
    EXPECT_EQ(converter::centre_column(Text(std::string(85, 'x'))), 2);
    EXPECT_EQ(textio::current_step(), 21);
}

}  // namespace
