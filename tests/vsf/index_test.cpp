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
        std::int32_t offset;
        std::optional<std::int16_t> lines;
    };
    const Case cases[] = {
        {"!MAIN,3,000049", "MAIN", "!MAIN,3", true, 49, 3},
        {"!HELP,2,000094 Help text", "HELP", "!HELP,2 Help text", true, 94, 2},
        {"!MAIN,,000049+3", "MAIN", "!MAIN,+3", true, 49, 3},
        {"!MAIN,3,000049.6", "MAIN", "!MAIN,3.6", true, 49, 4},
        {"!MAIN,1,000049 2", "MAIN", "!MAIN,1 2", true, 49, 12},
        {"!A,3,000049,5", "A", "!A,3,5", true, 49, 3},
        {"!MAIN,3", "MAIN", "!MAIN,3", false, 0, 3},
        {"!MAIN,3,00049", "MAIN", "!MAIN,3,00049", false, 0, 3},
        {"!MAIN,3,0000490", "MAIN", "!MAIN,3,0000490", false, 0, 3},
        {"!MAIN", "MAIN", "!MAIN", false, 0, 0},
        {"!BIG,40000,000049", "BIG", "!BIG,40000", true, 49, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        vsf::ControlFields fields = vsf::split_control_line(c.line);
        EXPECT_EQ(fields.name, c.name);
        EXPECT_EQ(fields.control_line, c.control_line);
        EXPECT_EQ(fields.has_offset, c.has_offset);
        if (c.has_offset) {
            EXPECT_EQ(fields.offset, c.offset);
        }
        EXPECT_EQ(vsf::declared_length(fields.control_line), c.lines);
    }
}

TEST(VsfIndex, TerminatorAndScreensOfTheFile) {
    ScratchDir dir;
    for (const char* end : {"\r\n", "\r"}) {
        write_file(dir.file("t.vsf"), joined(sound_lines, end));
        vsf::File file(dir.file("t.vsf"));
        vsf::Index index = vsf::read_index(file);
        EXPECT_STREQ(vsf::terminator_name(index.line_end), end[1] ? "CRLF" : "CR");
        ASSERT_EQ(index.screens.size(), 2u);
        EXPECT_EQ(index.screens[1].line_number, 2);
        EXPECT_EQ(index.body_start, end[1] ? 46 : 44);
        EXPECT_EQ(vsf::find_screen(index, "help"), &index.screens[1]);
        EXPECT_EQ(vsf::find_screen(index, "1"), &index.screens[0]);
        EXPECT_EQ(vsf::find_screen(index, "3"), nullptr);
        EXPECT_EQ(vsf::find_screen(index, "HELPS"), nullptr);
    }
}

std::vector<std::string> screen_lines(const std::string& path, const char* key) {
    vsf::File file(path);
    vsf::Index index = vsf::read_index(file);
    std::vector<std::string> lines;
    vsf::read_screen(file, *vsf::find_screen(index, key),
                     [&](const std::string& line) { lines.push_back(line); });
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
    const Case cases[] = {
        {joined(sound_lines).substr(0, 120), "screen 2 (HELP) ends after 1 of its 2 lines"},
        {"!HELP,2,999999\r\nx\r\n", "screen 1 (HELP) ends after 0 of its 2 lines"},
        {"!HELP,2\r\nx\r\n", "screen 1 (HELP) has no offset field"},
        {"!HELP,0,000010\r\nx\r\n", "screen 1 (HELP) has no valid length"},
    };
    for (const Case& c : cases) {
        write_file(dir.file("t.vsf"), c.bytes);
        vsf::File file(dir.file("t.vsf"));
        vsf::Index index = vsf::read_index(file);
        const vsf::Screen& last = index.screens.back();
        try {
            vsf::read_screen(file, last, [](const std::string&) {});
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const vsf::Error& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST(VsfFile, FilesThatCannotBeOpened) {
    ScratchDir dir;
    EXPECT_THROW(vsf::File(dir.file("missing")), vsf::Error);
    EXPECT_THROW(vsf::File(dir.path()), vsf::Error);
}

}  // namespace
