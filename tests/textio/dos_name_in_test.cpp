// One entry's DOS name without the whole table must be the name the table gives it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "textio/dos_names.h"

namespace textio {
namespace {

// Builds the full table for each listing and checks that the lookup of a single name gives the
// same DOS name for each entry; a name outside the listing gives no value.
TEST(DosNameIn, AgreesWithTheWholeTable) {
    const std::vector<std::vector<std::string>> listings = {
        {"tmp", "usr", "work", "velpanel-bench-a1b2c3", "velpanel-bench-z9y8x7", "wt-perf"},
        {"menu.scr", "MENU.SCR", "Menu.Scr", "other"},
        {"menu.scr", "Menu.Scr"},
        {"documents", "DOCUMENT.S", "document.sx"},
        {"documents", "docs"},
        {"screenfilesA", "screenfilesB", "screenfilesC.txt", "SCREEN~1"},
        {"a.txtx", "A.TXT", "b.txtx"},
        {".config", "x+y", "x*y", "menu.v2.scr", "release-2024.final", "...", "back\\slash"},
        {"abcdefghijklmn", "ABCDEFGH.IJK", "abcdefghij"},
        {"d", "D", "d.", "dd"},
    };
    for (const auto& listing : listings) {
        auto table = dos_names(listing);
        for (const auto& [dos_name, host_name] : table) {
            SCOPED_TRACE(host_name);
            // The lookup gets the same listing as the table, since the other names in it can
            // decide which short form is still free.
            EXPECT_EQ(dos_name_in(listing, host_name), dos_name);
        }
    }
    EXPECT_EQ(dos_name_in({"menu.scr"}, "absent"), std::nullopt);
}

}  // namespace
}  // namespace textio
