// vsf decode and encode as a user runs them: files written whole or not at all.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/process_run.h"

namespace {

using namespace test_support;
using test_support::read_file;
using test_support::ScratchDir;
using test_support::write_file;

// Runs vsf decode and encode on files in a scratch directory and compares exact bytes, messages
// and exit statuses. Decode turns code page 437 bytes into UTF-8 and encode turns the text back
// with CR LF line ends, so the first test goes round both ways. The others look at the output
// file: untouched after a refusal, and replaced behind its link with its permissions kept.
TEST(VsfCodePageCommand, DecodeEditEncodeGivesTheBytesBack) {
    ScratchDir dir;
    std::string screen = "!A,1\r\n-\r\n\xC9\xCD\xBB \x10\x11 \xFE\r\n";
    write_file(dir.file("menu file.scr"), screen);
    ASSERT_EQ(run_vsf(dir.path(), {"decode", "menu file.scr", "-o", "menu.txt"}).status, 0);
    EXPECT_EQ(read_file(dir.file("menu.txt")), "!A,1\r\n-\r\n╔═╗ ►◄ ■\r\n");
    // An editor that saves LF line ends: encode gives CR LF back.
    write_file(dir.file("menu.txt"), "!A,1\n-\n╔═╗ ►◄ ■\n");
    // Input and output are the same file here, so the text has to be read in full before the
    // output replaces it.
    CommandResult encode = run_vsf(dir.path(), {"encode", "menu.txt", "-o", "menu.txt"});
    EXPECT_EQ(encode.status, 0) << encode.err;
    EXPECT_EQ(read_file(dir.file("menu.txt")), screen);
    EXPECT_EQ(run_vsf(dir.path(), {"decode", "menu file.scr"}).out, "!A,1\r\n-\r\n╔═╗ ►◄ ■\r\n");
}

TEST(VsfCodePageCommand, NothingIsWrittenWhenEncodeRefusesOrCannotWrite) {
    ScratchDir dir;
    write_file(dir.file("t.txt"), "!A,1\n-\nPrice: 12 €\n");
    write_file(dir.file("old.scr"), "old");
    CommandResult refused = run_vsf(dir.path(), {"encode", "t.txt", "-o", "old.scr"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "vsf: t.txt: U+20AC € at 3:11 has no code page 437 byte\n");
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(read_file(dir.file("old.scr")), "old");
    CommandResult full = run_vsf(dir.path(), {"decode", "old.scr", "-o", "/dev/full"});
    EXPECT_EQ(full.status, 2);
    EXPECT_EQ(full.err, "vsf: /dev/full: No space left on device\n");
    CommandResult missing = run_vsf(dir.path(), {"encode", "none.txt", "-o", "new.scr"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_FALSE(dir.exists("new.scr"));
    // Just t.txt and old.scr remain, so the failed runs left no temporary file behind either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(VsfCodePageCommand, AReplacedFileKeepsItsLinkAndPermissions) {
    ScratchDir dir;
    namespace fs = std::filesystem;
    write_file(dir.file("t.txt"), "!A,1\n-\n►\n");
    write_file(dir.file("real.scr"), "old");
    fs::permissions(dir.file("real.scr"), fs::perms(0640));
    fs::create_symlink("real.scr", dir.file("link.scr"));
    ASSERT_EQ(run_vsf(dir.path(), {"encode", "t.txt", "-o", "link.scr"}).status, 0);
    EXPECT_TRUE(fs::is_symlink(dir.file("link.scr")));
    // The arrow becomes the single byte 0x10 and each LF becomes CR LF; the bytes land in the file
    // behind the link.
    EXPECT_EQ(read_file(dir.file("real.scr")), "!A,1\r\n-\r\n\x10\r\n");
    EXPECT_EQ(fs::status(dir.file("real.scr")).permissions(), fs::perms(0640));
}

}  // namespace
