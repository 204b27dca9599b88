/*
 * Checks how typed DOS names are turned into full names and how wildcard patterns match. Each
 * table pairs an input with the text, error number or match result it must give, and its loop
 * prints the input when a case fails. The canonical helper supplies a fixed current directory, so
 * relative names get a known prefix. Refusals arrive as errors, which error_of turns into numbers
 * to compare.
 */
#include "textio/files/dos_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/error_of.h"

namespace textio {
namespace {

using test_support::error_of;

// Drive C: with the current directory \DATA; no other drive.
std::optional<std::vector<std::string>> data_directory(char drive) {
    // With no directory for its drive, Q:FILE.TXT has nothing to start from and is refused with
    // 68. Q:\X\F.TXT names its whole path and is still accepted.
    if (drive != 'C') return std::nullopt;
    return std::vector<std::string>{"DATA"};
}

std::string canonical(const std::string& name) {
    return canonical_path(name, data_directory).text;
}

struct Canonical {
    std::string name;
    std::string text;
};

TEST(DosPathCanonical, NormalisesNames) {
    // A name without a dot spills into the extension after eight characters: abcdefghijklmn gives
    // ABCDEFGH.IJK and loses LMN. With a dot, A.TXTX only loses its fourth extension letter.
    const std::vector<Canonical> cases = {
        {"screens.txt", "C:\\DATA\\SCREENS.TXT"},
        {"C:\\DATA\\SCREENS.TXT", "C:\\DATA\\SCREENS.TXT"},
        {"c:screens.txt", "C:\\DATA\\SCREENS.TXT"},
        {"/data/Screens.Txt", "C:\\DATA\\SCREENS.TXT"},
        {"..\\X.TXT", "C:\\X.TXT"},
        {".\\X.TXT", "C:\\DATA\\X.TXT"},
        {"\\A\\.\\B\\..\\C", "C:\\A\\C"},
        {"ABCDEFGHIJK", "C:\\DATA\\ABCDEFGH.IJK"},
        {"abcdefghijklmn", "C:\\DATA\\ABCDEFGH.IJK"},
        {"ABCDEFGH.TXT", "C:\\DATA\\ABCDEFGH.TXT"},
        {"A.TXTX", "C:\\DATA\\A.TXT"},
        {"A.", "C:\\DATA\\A."},
        {"\\longdirectory\\f", "C:\\LONGDIRE.CTO\\F"},
        {" a b", "C:\\DATA\\ A B"},
        {"\xE9t\xE9.txt", "C:\\DATA\\\xE9T\xE9.TXT"},
        {"Q:\\X\\F.TXT", "Q:\\X\\F.TXT"},
        {"*.tmp", "C:\\DATA\\*.TMP"},
        {"C:\\", "C:\\"},
        {"C:", "C:\\DATA"},
        {"\\DATA\\", "C:\\DATA"},
        {"..", "C:\\"},
    };
    for (const Canonical& c : cases) EXPECT_EQ(canonical(c.name), c.text) << c.name;
}

// A wildcard in an earlier component raises no error here; it just leaves the mark unset.
TEST(DosPathCanonical, WildcardsAreMarkedInTheLastComponentOnly) {
    EXPECT_TRUE(canonical_path("*.TXT", data_directory).wildcard_in_last());
    EXPECT_TRUE(canonical_path("A?", data_directory).wildcard_in_last());
    EXPECT_FALSE(canonical_path("*\\A.TXT", data_directory).wildcard_in_last());
}

struct Refused {
    std::string name;
    int error;
};

TEST(DosPathCanonical, RefusesBadNames) {
    // The drive is judged before the characters: Q:A+B gives 68, although the plus sign alone
    // would give 64. Climbing above the root is refused too, so from \DATA one .. is accepted and
    // ..\.. is not.
    const std::vector<Refused> cases = {
        {"A+B.TXT", 64}, {"A,B", 64},    {"A\"B", 64},   {"A;B", 64},        {"A<B", 64},
        {"A=B", 64},     {"A>B", 64},    {"A[B", 64},    {"A]B", 64},        {"A|B", 64},
        {"A:B", 68},     {"AB:", 64},    {"A\x01", 64},  {"A\tB", 64},       {"ABCDEFGHIJ.TXT", 64},
        {"A.B.C", 64},   {".X", 64},     {"...", 64},    {".*", 64},         {"\\..", 64},
        {"..\\..", 64},  {"A\\\\B", 64}, {"1:X", 64},    {"Q:FILE.TXT", 68}, {"Q:A+B", 68},
        {"KYBD:", 68},   {"com1:", 68},  {"Lpt3:X", 68}, {"pipe:", 68},      {"SCRN:", 68},
        {"CONS:", 68},
    };
    for (const Refused& c : cases) {
        EXPECT_EQ(error_of([&] { canonical(c.name); }), c.error) << c.name;
    }
}

TEST(DosPathCanonical, AllowsAtMost129Characters) {
    std::string thirteen_levels;
    for (int i = 0; i < 13; ++i) thirteen_levels += "\\ABCDEFGH";
    // C: plus thirteen levels of nine characters plus a last component of nine is 129.
    EXPECT_EQ(canonical(thirteen_levels + "\\ABCDE.FGH").size(), 129u);
    // ABCDEF.GHI is one character longer than ABCDE.FGH, which makes the full name 130.
    EXPECT_EQ(error_of([&] { canonical(thirteen_levels + "\\ABCDEF.GHI"); }), 64);
    // The limit holds for the shaped name: longer typed names that shape short are fine.
    EXPECT_EQ(canonical(thirteen_levels + "\\abcde.fghXXX").size(), 129u);
}

struct WildcardCase {
    std::string pattern;
    std::string name;
    bool matches;
};

TEST(DosPathWildcard, MatchesAsDosDoes) {
    // Base and extension match separately: * alone refuses A.TXT, while *.* accepts A. A ? at the
    // end of a part may match nothing, and what follows a * within its part is ignored, so A*B.TXT
    // accepts AXYZ.TXT.
    const std::vector<WildcardCase> cases = {
        {"*.TMP", "VELPANEL.TMP", true},
        {"*.TMP", "X.TXT", false},
        {"*", "README", true},
        {"*", "A.TXT", false},
        {"*.*", "A", true},
        {"*.*", "A.B", true},
        {"A?.TXT", "A.TXT", true},
        {"A?.TXT", "AB.TXT", true},
        {"A?.TXT", "ABC.TXT", false},
        {"A*B.TXT", "AXYZ.TXT", true},
        {"??????.TMP", "VELPANEL.TMP", false},
        {"V*.T?P", "VELPANEL.TMP", true},
    };
    for (const WildcardCase& c : cases) {
        EXPECT_EQ(wildcard_match(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
    }
}

}  // namespace
}  // namespace textio
