// Control lines taken apart, screens found and read by seeking.
#include "vsf/index.h"

#include <gtest/gtest.h>

#include "vsf/error.h"
#include "vsf/screen.h"
#include "support/vsf_fixture.h"

namespace {

using namespace testing_vsf;
using test_support::ScratchDir;
using test_support::write_file;

TEST(VsfIndex, ControlLinesSplitBackIntoTheScreenFileForm) {
    struct Case {
        const char* line;
        const char* name;
        const char* control_line;
        bool has_offset;
        std::int64_t start;  // 0-based: the field's value less one
        std::optional<std::int16_t> lines;
    };
    // Only a field of exactly six digits is taken as an offset: 00049 and 0000490 stay in the
    // control line. The field is cut out with its comma and the text on either side is joined, so
    // "3,000049.6" becomes "3.6". A field of 000000 still counts as present and gives start -1.
    const Case cases[] = {
        {"!MAIN,3,000049", "MAIN", "!MAIN,3", true, 48, 3},
        {"!HELP,2,000094 Help text", "HELP", "!HELP,2 Help text", true, 93, 2},
        {"!MAIN,,000049+3", "MAIN", "!MAIN,+3", true, 48, 3},
        {"!MAIN,3,000049.6", "MAIN", "!MAIN,3.6", true, 48, 4},
        {"!MAIN,1,000049 2", "MAIN", "!MAIN,1 2", true, 48, 12},
        {"!A,3,000049,5", "A", "!A,3,5", true, 48, 3},
        {"!MAIN,3", "MAIN", "!MAIN,3", false, 0, 3},
        {"!MAIN,3,00049", "MAIN", "!MAIN,3,00049", false, 0, 3},
        {"!MAIN,3,0000490", "MAIN", "!MAIN,3,0000490", false, 0, 3},
        {"!MAIN", "MAIN", "!MAIN", false, 0, 0},
        {"!BIG,40000,000049", "BIG", "!BIG,40000", true, 48, std::nullopt},
        {"!NOWHERE,1,000000", "NOWHERE", "!NOWHERE,1", true, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        vsf::ControlFields fields = vsf::split_control_line(c.line);
        EXPECT_EQ(fields.name, c.name);
        EXPECT_EQ(fields.control_line, c.control_line);
        EXPECT_EQ(fields.has_offset, c.has_offset);
        // Without an offset field the start is left unchecked; the 0 in those cases is a filler.
        if (c.has_offset) {
            EXPECT_EQ(fields.start, c.start);
        }
        // The length is taken from the joined line, so text after the offset counts too: "3.6"
        // gives 4 and "1 2" gives 12. No length at all gives 0, while 40000 does not fit 16 bits
        // and gives no value.
        EXPECT_EQ(vsf::declared_length(fields.control_line), c.lines);
    }
}

TEST(VsfIndex, TerminatorAndScreensOfTheFile) {
    ScratchDir dir;
    for (const char* end : {"\r\n", "\r"}) {
        write_file(dir.file("t.vsf"), joined(sound_lines, end));
        vsf::File file(dir.file("t.vsf"));
        vsf::Index index = vsf::read_index(file);
        // For "\r" end[1] is the closing NUL, so it serves as the test for CR LF here and below.
        EXPECT_STREQ(vsf::terminator_name(index.line_end), end[1] ? "CRLF" : "CR");
        ASSERT_EQ(index.screens.size(), 2u);
        EXPECT_EQ(index.screens[1].line_number, 2);
        // Two control lines come before the body, and each is one byte shorter with CR alone: 46
        // less 2 is 44.
        EXPECT_EQ(index.body_start, end[1] ? 46 : 44);
        EXPECT_EQ(vsf::find_screen(index, "help"), &index.screens[1]);
        // A key may also be a screen's number, counted from 1. There are two screens, so "3" finds
        // none, and "HELPS" shows that a name must match in full.
        EXPECT_EQ(vsf::find_screen(index, "1"), &index.screens[0]);
        EXPECT_EQ(vsf::find_screen(index, "3"), nullptr);
        EXPECT_EQ(vsf::find_screen(index, "HELPS"), nullptr);
    }
}

// Reads one screen through both forms of read_screen, the callback and the returned vector, and
// expects the same lines. The key must name a screen that exists, since the pointer is used
// unchecked; it points into the index, which has to stay alive meanwhile.
std::vector<std::string> screen_lines(const std::string& path, const char* key) {
    vsf::File file(path);
    vsf::Index index = vsf::read_index(file);
    const vsf::Screen* screen = vsf::find_screen(index, key);
    std::vector<std::string> lines;
    vsf::read_screen(file, *screen, [&](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(vsf::read_screen(file, *screen), lines);
    return lines;
}

TEST(VsfScreen, ReadBySeekingWhateverTheRestHolds) {
    ScratchDir dir;
    // The separator before HELP damaged and garbage after it: HELP still reads at its offset.
    std::vector<std::string> lines = sound_lines;
    lines[5] = "=== help ===";
    write_file(dir.file("t.vsf"), joined(lines) + "\x1a trailing");
    EXPECT_EQ(screen_lines(dir.file("t.vsf"), "ORDERS"),
              (std::vector<std::string>{" Customer:", " Article:"}));
    write_file(dir.file("t.vsf"), joined(sound_lines));
    EXPECT_EQ(screen_lines(dir.file("t.vsf"), "Help"),
              (std::vector<std::string>{" F1 shows this screen.", " Esc goes back."}));
}

TEST(VsfScreen, ScreensThatCannotBeReadSayWhy) {
    ScratchDir dir;
    struct Case {
        std::string bytes;
        const char* message;
    };
    // The first case cuts the file inside HELP, after one whole line. Offset 999999 lies past the
    // end, so no line is found. An offset of 000000 is reported just like a missing one, and a
    // length of 0 is refused although its offset is well formed.
    const Case cases[] = {
        {joined(sound_lines).substr(0, 120), "screen 2 (HELP) ends after 1 of its 2 lines"},
        {"!HELP,2,999999\r\nx\r\n", "screen 1 (HELP) ends after 0 of its 2 lines"},
        {"!HELP,2\r\nx\r\n", "screen 1 (HELP) has no offset field"},
        {"!HELP,2,000000\r\nx\r\n", "screen 1 (HELP) has no offset field"},
        {"!HELP,0,000010\r\nx\r\n", "screen 1 (HELP) has no valid length"},
    };
    for (const Case& c : cases) {
        write_file(dir.file("t.vsf"), c.bytes);
        vsf::File file(dir.file("t.vsf"));
        vsf::Index index = vsf::read_index(file);
        const vsf::Screen& last = index.screens.back();
        // The message matters here and EXPECT_THROW would not check it, hence the try blocks, one
        // for each form of read_screen.
        try {
            vsf::read_screen(file, last, [](const std::string&) {});
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const vsf::Error& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
        try {
            vsf::read_screen(file, last);
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const vsf::Error& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST(VsfFile, KeptInAVectorAndMovedItStillReads) {
    ScratchDir dir;
    write_file(dir.file("a.vsf"), joined(sound_lines));
    // The first line takes 16 bytes and the separator 4, so "lone" starts at byte 21, counted from
    // 1 as in the field.
    write_file(dir.file("b.vsf"), "!ONLY,1,000021\r\n--\r\nlone\r\n");
    std::vector<vsf::File> files;
    files.emplace_back(dir.file("a.vsf"));
    files.emplace_back(dir.file("b.vsf"));  // moves the first as the vector grows
    vsf::File moved = std::move(files[0]);
    // A moved-from File must throw when read, and must work again once a File is assigned back
    // into it.
    EXPECT_THROW(vsf::read_index(files[0]), vsf::Error);
    files[0] = std::move(moved);
    EXPECT_EQ(files[0].path(), dir.file("a.vsf"));
    vsf::Index a = vsf::read_index(files[0]);
    vsf::Index b = vsf::read_index(files[1]);
    ASSERT_EQ(a.screens.size(), 2u);
    EXPECT_EQ(a.screens[1].name(), "HELP");
    EXPECT_EQ(vsf::read_screen(files[0], a.screens[1]),
              (std::vector<std::string>{" F1 shows this screen.", " Esc goes back."}));
    ASSERT_EQ(b.screens.size(), 1u);
    EXPECT_EQ(b.screens[0].name(), "ONLY");
    EXPECT_EQ(vsf::read_screen(files[1], b.screens[0]), std::vector<std::string>{"lone"});
}

TEST(VsfFile, FilesThatCannotBeOpened) {
    ScratchDir dir;
    EXPECT_THROW(vsf::File(dir.file("missing")), vsf::Error);
    // POSIX lets a directory be opened for reading, so a plain open need not fail here; the
    // constructor must throw all the same.
    EXPECT_THROW(vsf::File(dir.path()), vsf::Error);
}

}  // namespace
