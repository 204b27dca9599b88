/*
 * Checks how a directory listing is turned into DOS names of at most eight bytes plus an extension
 * of at most three. Tables of host names go through dos_names, and the whole map it returns is
 * compared with the expected one, while generated_name is also called alone with chosen numbers.
 * Where the names are too many to spell out, whole_utf8 judges the results by a rule instead of by
 * expected text. The listings are plain vectors, so no directory is read or made.
 */
#include "textio/files/dos_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace textio {
namespace {

using Names = std::map<std::string, std::string>;

struct ListingCase {
    const char* what;
    std::vector<std::string> host_names;
    Names expected;  // DOS name to host name
};

TEST(DosNames, EveryEntryOfADirectoryHasOneName) {
    std::vector<std::string> clashing;
    Names numbered;
    for (int i = 1; i <= 11; ++i) {
        // The zero keeps byte order equal to counting order. Without it screenfiles10 would sort
        // before screenfiles2 and the numbers expected below would be wrong.
        std::string host = "screenfiles" + std::string(i < 10 ? "0" : "") + std::to_string(i);
        clashing.push_back(host);
        // The base gives up a byte as the number grows, so both forms fill eight: SCREEN~9 has six
        // letters, SCREE~10 has five.
        numbered[(i < 10 ? "SCREEN~" : "SCREE~") + std::to_string(i)] = host;
    }
    // Numbers follow the byte order of the host names, not their order in the listing: x*y gets
    // X_Y~1 and x+y gets X_Y~2 because * is 0x2A and + is 0x2B.
    const std::vector<ListingCase> cases = {
        {"exact names kept",
         {"menu.scr", "A.B", "x"},
         {{"MENU.SCR", "menu.scr"}, {"A.B", "A.B"}, {"X", "x"}}},
        {"case only: the exact spelling wins, the others are generated in byte order",
         {"menu.scr", "MENU.SCR", "Menu.Scr"},
         {{"MENU.SCR", "MENU.SCR"}, {"MENU~1.SCR", "Menu.Scr"}, {"MENU~2.SCR", "menu.scr"}}},
        {"case only: without an exact spelling the first in byte order wins",
         {"menu.scr", "Menu.Scr"},
         {{"MENU.SCR", "Menu.Scr"}, {"MENU~1.SCR", "menu.scr"}}},
        {"unique shaped names kept",
         {"documents", "abcdefghijklmn", "a.txtx"},
         {{"DOCUMENT.S", "documents"}, {"ABCDEFGH.IJK", "abcdefghijklmn"}, {"A.TXT", "a.txtx"}}},
        {"clashing shaped names all generated",
         {"screenfilesA", "screenfilesB"},
         {{"SCREEN~1", "screenfilesA"}, {"SCREEN~2", "screenfilesB"}}},
        {"a shaped name that another entry has as its own is generated",
         {"DOCUMENT.S", "documents"},
         {{"DOCUMENT.S", "DOCUMENT.S"}, {"DOCUME~1", "documents"}}},
        {"names without a shaped form",
         {".config", "x+y", "x*y", "menu.v2.scr", "release-2024.final", "a[1]", "semi;colon",
          "eq=sign", "comma,dir", "ABCDEFGHIJ.TXT", ".menu.scr", "...", "with  blank.t x t",
          "tab\tx", "back\\slash"},
         {{"CONFIG~1", ".config"},
          {"X_Y~1", "x*y"},
          {"X_Y~2", "x+y"},
          {"MENUV2~1.SCR", "menu.v2.scr"},
          {"RELEAS~1.FIN", "release-2024.final"},
          {"A_1_~1", "a[1]"},
          {"SEMI_C~1", "semi;colon"},
          {"EQ_SIG~1", "eq=sign"},
          {"COMMA_~1", "comma,dir"},
          {"ABCDEF~1.TXT", "ABCDEFGHIJ.TXT"},
          {"MENU~1.SCR", ".menu.scr"},
          {"_~1", "..."},
          {"WITHBL~1.TXT", "with  blank.t x t"},
          {"TAB_X~1", "tab\tx"},
          {"BACK_S~1", "back\\slash"}}},
        {"numbers skip a name that an entry has as its own",
         {"screenfilesA", "SCREEN~1", "screenfilesB"},
         {{"SCREEN~1", "SCREEN~1"}, {"SCREEN~2", "screenfilesA"}, {"SCREEN~3", "screenfilesB"}}},
        {"from ~10 on the base is shorter", clashing, numbered},
    };
    for (const ListingCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Comparing whole maps also catches a lost entry or an extra name, not just a wrong one.
        EXPECT_EQ(dos_names(c.host_names), c.expected);
        // The same entries in any order give the same names.
        std::vector<std::string> reversed(c.host_names.rbegin(), c.host_names.rend());
        EXPECT_EQ(dos_names(reversed), c.expected);
    }
}

TEST(DosNames, GeneratedNamesStayWithinEightAndThree) {
    EXPECT_EQ(generated_name("release-2024.final", 1), "RELEAS~1.FIN");
    EXPECT_EQ(generated_name("x", 12), "X~12");
    EXPECT_EQ(generated_name("screenfiles", 100), "SCRE~100");
    // Only the last dot starts the extension: the earlier one is dropped, joining Ab and c into
    // ABC, and DEFG is cut to DEF.
    EXPECT_EQ(generated_name("Ab.c.DEFG", 3), "ABC~3.DEF");
}

// Whether a name is whole UTF-8: every character of more than one byte complete.
bool whole_utf8(std::string_view name) {
    for (std::size_t i = 0; i < name.size();) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        // Bytes 0x80 to 0xC1 cannot start a character, so they get length 0 and fail on the next
        // line. That also keeps the loop from standing still.
        std::size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        // The length must be checked before the loop below, which reads name[i + k] without a
        // bound of its own.
        if (length == 0 || i + length > name.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(name[i + k]) & 0xC0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

TEST(DosNames, NamesNeverCutACharacterApart) {
    const std::vector<ListingCase> cases = {
        {"base cut before the character",
         {"aaaaa\u00e91234.scr"},
         {{"AAAAA~1.SCR", "aaaaa\u00e91234.scr"}}},
        {"whole characters up to six bytes",
         {"\u00e9\u00e9\u00e9\u00e9\u00e9.txt"},
         {{"\u00e9\u00e9\u00e9~1.TXT", "\u00e9\u00e9\u00e9\u00e9\u00e9.txt"}}},
        {"extension cut before the character", {"x.ab\u00e9"}, {{"X~1.AB", "x.ab\u00e9"}}},
        {"a shaped form that would split one is generated",
         {"aaaaaaa\u00e9", "ab.cd\u00e9"},
         {{"AAAAAA~1", "aaaaaaa\u00e9"}, {"AB~1.CD", "ab.cd\u00e9"}}},
        {"a shaped form that splits none is kept",
         {"caf\u00e9terias"},
         {{"CAF\u00e9TER.IAS", "caf\u00e9terias"}}},
        {"a DOS name of eight bytes is its own",
         {"caf\u00e9.scr"},
         {{"CAF\u00e9.SCR", "caf\u00e9.scr"}}},
        {"bytes that are no UTF-8 are cut where they fall",
         {"aaaaa\xe9\xe9\xe9\xe9.x"},
         {{"AAAAA\xe9~1.X", "aaaaa\xe9\xe9\xe9\xe9.x"}}},
    };
    for (const ListingCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(dos_names(c.host_names), c.expected);
    }
    // ~10 leaves five bytes, and four letters plus the two-byte character need six.
    EXPECT_EQ(generated_name("aaaa\u00e9", 10), "AAAA~10");
    // Characters of two, three and four bytes at every place of the name.
    std::vector<std::string> names;
    for (std::string character : {"\u00e9", "\u20ac", "\U0001d11e"}) {
        // Position 12 is included so that the character also comes after the last letter.
        for (std::size_t at = 0; at <= 12; ++at) {
            std::string plain = "abcdefghijkl";
            names.push_back(plain.substr(0, at) + character + plain.substr(at));
            names.push_back(plain.substr(0, at) + character + ".scr");
            // Here at % 3 puts zero, one or two letters before the character, around the
            // three-byte limit of the extension. These names repeat as at grows, so the list holds
            // duplicates.
            names.push_back("x." + plain.substr(0, at % 3) + character);
        }
    }
    for (const auto& [dos_name, host_name] : dos_names(names)) {
        EXPECT_TRUE(whole_utf8(dos_name)) << host_name << " is " << dos_name;
    }
    // Suffixes of two, three and four bytes leave six, five and four for the base, which moves the
    // cut across the characters.
    for (int number : {1, 10, 100}) {
        for (const std::string& name : names) EXPECT_TRUE(whole_utf8(generated_name(name, number)));
    }
}

}  // namespace
}  // namespace textio
