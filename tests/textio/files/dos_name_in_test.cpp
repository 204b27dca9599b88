// One entry's DOS name without the whole table must be the name the table gives it.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "textio/files/dos_names.h"
#include "textio/files/dos_path.h"

namespace textio {
namespace {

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

TEST(DosNameIn, AgreesWithTheWholeTable) {
    for (const auto& listing : listings) {
        auto table = dos_names(listing);
        for (const auto& [dos_name, host_name] : table) {
            SCOPED_TRACE(host_name);
            EXPECT_EQ(dos_name_in(listing, host_name), dos_name);
        }
    }
    EXPECT_EQ(dos_name_in({"menu.scr"}, "absent"), std::nullopt);
}

// Every name an entry could be known by, its own, shaped or generated one, reaches the entry the
// table gives it, or nothing where the table gives it to none.
TEST(HostNameOf, AgreesWithTheWholeTable) {
    for (const auto& listing : listings) {
        auto table = dos_names(listing);
        NameList listed;
        for (const std::string& host_name : listing) listed.add(host_name);
        std::set<std::string> names = {"ABSENT", "SCREEN~9.TXT"};
        for (const std::string& host_name : listing) {
            if (auto shaped = shape_component(host_name)) names.insert(*shaped);
            for (int number = 1; number <= 3; ++number)
                names.insert(generated_name(host_name, number));
        }
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            auto entry = table.find(name);
            EXPECT_EQ(host_name_of(listed, name),
                      entry == table.end() ? std::nullopt : std::optional(entry->second));
        }
    }
}

}  // namespace
}  // namespace textio
