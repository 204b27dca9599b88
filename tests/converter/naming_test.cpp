// Splitting the entered name into directory prefix, bare name, target and work file.
#include "converter/naming.h"

#include <gtest/gtest.h>

#include "converter/variables.h"

namespace {

using converter::names;

struct NamingCase {
    const char* entered;
    const char* prefix;
    const char* bare;
    const char* target;  // with its prefix
    const char* work;
};

TEST(Naming, SplitsTheEnteredName) {
    // The target's name is cut at the first dot of the bare name, so "MENU.OLD.TXT" becomes
    // "MENU.VSF". A colon does not end a directory: "A:" stays in the bare name, and the work file
    // then carries no drive. An entry that ends in a separator leaves an empty bare name.
    const NamingCase cases[] = {
        {"C:\\SCREENS\\MENU.TXT", "C:\\SCREENS\\", "MENU.TXT", "C:\\SCREENS\\MENU.VSF",
         "C:\\SCREENS\\VELPANEL.TMP"},
        {"MENU", "", "MENU", "MENU.VSF", "VELPANEL.TMP"},
        {"MENU.OLD.TXT", "", "MENU.OLD.TXT", "MENU.VSF", "VELPANEL.TMP"},
        {"D:\\V1.5\\MENU", "D:\\V1.5\\", "MENU", "D:\\V1.5\\MENU.VSF", "D:\\V1.5\\VELPANEL.TMP"},
        {"A:MENU.TXT", "", "A:MENU.TXT", "A:MENU.VSF", "VELPANEL.TMP"},
        {"MENU.", "", "MENU.", "MENU.VSF", "VELPANEL.TMP"},
        {"C:\\DIR\\", "C:\\DIR\\", "", "C:\\DIR\\.VSF", "C:\\DIR\\VELPANEL.TMP"},
        // The slash separates directories too, so a dotted directory stays a directory.
        {"/home/user/v1.5/menu.scr", "/home/user/v1.5/", "menu.scr", "/home/user/v1.5/menu.VSF",
         "/home/user/v1.5/VELPANEL.TMP"},
        {"a/b\\c.d", "a/b\\", "c.d", "a/b\\c.VSF", "a/b\\VELPANEL.TMP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entered);
        // The split takes its input from the shared names and replaces file_name with the bare
        // name, so each case must set it afresh.
        names().file_name = c.entered;
        converter::split_file_name();
        EXPECT_EQ(names().directory_prefix.view(), c.prefix);
        EXPECT_EQ(names().file_name.view(), c.bare);
        EXPECT_EQ((names().directory_prefix + names().target_name).view(), c.target);
        // Takes no argument and relies on the prefix that the split has just stored.
        EXPECT_EQ(converter::work_file_name().view(), c.work);
    }
}

}  // namespace
