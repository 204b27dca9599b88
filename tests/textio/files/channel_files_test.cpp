// Channels and the files they name: opening, the already-open checks, deleting, failures.
#include "textio/files/channel_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "textio/core/end_actions.h"
#include "textio/core/signal_ends.h"
#include "textio/files/channel_fixture.h"
#include "textio/files/channels.h"
#include "textio/files/dos_host.h"

namespace textio {
namespace {

using testing::error_of;

// Checks how channels and DOS-style names meet real host files: which opens and deletes succeed,
// which error number a refusal raises, and what is left on disk. Each test prepares files in the
// fixture's scratch directory, drives the channel functions, and reads the host files back
// directly. Refusals come back from error_of as numbers, and position serves as the probe for a
// closed channel, raising 52. Output is buffered in 512-byte blocks, so a test that wants the full
// content closes the channel before it reads the file.
class ChannelsFiles : public testing::ChannelFixture {
  protected:
    // Hidden files are included, and the expected lists are in byte order: a leading dot first,
    // then capitals before small letters.
    std::vector<std::string> entries() const { return test_support::list_dir(dir.path()); }
    std::string dos_dir() const { return dir.dos_name(); }
};

TEST_F(ChannelsFiles, OutputOfAFileOpenUnderTheSameCanonicalPathIsRefused) {
    dir.write("x.vsf", "keep");
    open_input("x.vsf", 1);
    EXPECT_EQ(error_of([] { open_output("X.VSF", 2); }), 55);
    // The full path in another case must be recognised as the same file as the relative name
    // opened on channel 1.
    EXPECT_EQ(error_of([&] { open_output(Text(dos_dir() + "\\x.VSF"), 2); }), 55);
    EXPECT_EQ(dir.read("x.vsf"), "keep");
    EXPECT_EQ(error_of([] { position(2); }), 52);
    // Input may share the file, and the number that was refused is still free.
    open_input("X.VSF", 3);
    open_output("Y.VSF", 2);
    close_all();
    // Output is refused against an output channel too.
    open_output("Y.VSF", 2);
    EXPECT_EQ(error_of([] { open_output("y.vsf", 4); }), 55);
}

// What the handler of an ending signal does: the marked output is emptied, written out or not,
// and only while it is open; an unmarked one (the work file) keeps what it has.
TEST_F(ChannelsFiles, ASignalEmptiesTheMarkedOutputWhileItIsOpen) {
    dir.write("OLD.VSF", "an old target\r\n");
    open_output("OLD.VSF", 2);
    empty_on_signal(2);
    open_output("WORK.TMP", 3);
    // Of these 600 bytes, 512 go out to the file and 88 stay in the buffer, which is why the file
    // holds 512 after the signal actions.
    write_text(3, Text(std::string(600, 'w')));
    run_signal_end_actions();
    // Nothing had been written to channel 2 yet, so the old target was still whole until the
    // actions emptied it.
    EXPECT_EQ(dir.read("OLD.VSF"), "");
    write_text(2, Text(std::string(1500, 't')));
    // The channel goes on working after being emptied: 1500 bytes make two written blocks of 512,
    // with 476 still buffered.
    EXPECT_EQ(dir.read("OLD.VSF").size(), 1024u);
    run_signal_end_actions();
    EXPECT_EQ(dir.read("OLD.VSF"), "");
    EXPECT_EQ(dir.read("WORK.TMP"), std::string(512, 'w'));
    close_all();
    // Closed, the file is the program's result: no signal touches it, nor whatever file comes
    // to be opened on the same descriptor.
    dir.write("NEXT.TXT", "next");
    // Channel 2 is opened again without a new mark, so a mark left over from OLD.VSF would show
    // here as a lost file.
    open_output("NEXT.TXT", 2);
    write_text(2, Text("kept"));
    close_channel(2);
    open_output("OTHER.TXT", 4);
    write_text(4, Text("other"));
    run_signal_end_actions();
    close_all();
    EXPECT_EQ(dir.read("NEXT.TXT"), "kept");
    EXPECT_EQ(dir.read("OTHER.TXT"), "other");
    // An input channel is never marked.
    open_input("NEXT.TXT", 1);
    empty_on_signal(1);
    run_signal_end_actions();
    EXPECT_EQ(dir.read("NEXT.TXT"), "kept");
}

TEST_F(ChannelsFiles, ABusyChannelNumberIsRefused) {
    dir.write("A.TXT", "a");
    dir.write("B.TXT", "b");
    open_input("A.TXT", 1);
    EXPECT_EQ(error_of([] { open_input("B.TXT", 1); }), 55);
    EXPECT_EQ(error_of([] { open_output("NEW.TXT", 1); }), 55);
    // The busy number has to be noticed before the host file is created.
    EXPECT_FALSE(dir.exists("NEW.TXT"));
    EXPECT_EQ(read_line(1).view(), "a");
}

TEST_F(ChannelsFiles, LinkToAnOpenFileIsNotOpenedForOutput) {
    dir.write("data.txt", "keep");
    ASSERT_EQ(::symlink("data.txt", dir.file("link.txt").c_str()), 0);
    open_input("DATA.TXT", 1);
    // The names differ, so only a comparison of the files behind them can find the clash.
    EXPECT_EQ(error_of([] { open_output("LINK.TXT", 2); }), 55);
    EXPECT_EQ(dir.read("data.txt"), "keep");
    close_channel(1);
    // A link to an ordinary file is an ordinary file.
    open_output("LINK.TXT", 2);
    write_text(2, "new");
    close_channel(2);
    EXPECT_EQ(dir.read("data.txt"), "new");
}

struct OpenCase {
    std::string name;
    // Holds out-of-range numbers too: 0 and 256 are expected to fail.
    int channel;
    bool output;
    int error;
};

TEST_F(ChannelsFiles, OpenErrors) {
    dir.write("PLAIN.TXT", "x");
    ASSERT_EQ(::mkdir(dir.file("SUBDIR").c_str(), 0777), 0);
    // Opening a FIFO in the ordinary blocking way waits for the other end, so a missing type check
    // could hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(dir.file("PIPE.P").c_str(), 0666), 0);
    // Some rows fix the order of the checks: "A+B" on channel 0 gives 64, so a malformed name wins
    // over a bad number, while an empty name gives 52. A drive that is absent gives 68 for a bare
    // file name but 76 once a directory follows it.
    const std::vector<OpenCase> cases = {
        {"MISSING.TXT", 1, false, 53},
        {"NODIR\\X.TXT", 1, false, 76},
        {"NODIR\\X.TXT", 1, true, 76},
        {"PLAIN.TXT\\X", 1, true, 76},
        {"A+B.TXT", 1, false, 64},
        {"A+B.TXT", 1, true, 64},
        {"*.TXT", 1, false, 64},
        {"P?AIN.TXT", 1, true, 64},
        {"ABCDEFGHIJ.TXT", 1, false, 64},
        {"Q:FILE.TXT", 1, false, 68},
        {"Q:FILE.TXT", 1, true, 68},
        {"Q:\\X\\F.TXT", 1, false, 76},
        {"Q:\\X\\F.TXT", 1, true, 76},
        {"KYBD:", 1, false, 68},
        {"scrn:", 1, true, 68},
        {"", 1, false, 52},
        {"", 1, true, 52},
        {"PLAIN.TXT", 0, false, 52},
        {"PLAIN.TXT", 256, true, 52},
        {"A+B", 0, false, 64},
        {"SUBDIR", 1, false, 75},
        {"SUBDIR", 1, true, 75},
        {"C:\\", 1, false, 75},
        {"PIPE.P", 1, false, 75},
        {"PIPE.P", 1, true, 75},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name + (c.output ? " for output" : " for input"));
        Text name(c.name);
        EXPECT_EQ(error_of([&] {
                      c.output ? open_output(name, c.channel) : open_input(name, c.channel);
                  }),
                  c.error);
        // A failed open must leave channel 1 closed; otherwise the following case would meet a
        // busy number.
        EXPECT_EQ(error_of([] { position(1); }), 52);
    }
    // No failed output open may leave a new file behind.
    EXPECT_EQ(entries(), (std::vector<std::string>{"PIPE.P", "PLAIN.TXT", "SUBDIR"}));
    EXPECT_EQ(dir.read("PLAIN.TXT"), "x");
}

TEST_F(ChannelsFiles, NamesMatchHostFilesWhateverTheirCase) {
    dir.write("menu.scr", "hello\r\n");
    open_input("MENU.SCR", 1);
    EXPECT_EQ(read_line(1).view(), "hello");
    open_input(Text(dos_dir() + "\\MENU.SCR"), 2);
    EXPECT_EQ(read_line(2).view(), "hello");
    close_all();

    // An existing file is overwritten in place; a new one appears under its canonical name.
    open_output("Menu.Scr", 1);
    write_text(1, "new");
    open_output("menu.vsf", 2);
    write_text(2, "vsf");
    close_all();
    // The overwritten file keeps its host spelling, menu.scr, while the new one is created in
    // capitals.
    EXPECT_EQ(entries(), (std::vector<std::string>{"MENU.VSF", "menu.scr"}));
    EXPECT_EQ(dir.read("menu.scr"), "new");
    EXPECT_EQ(dir.read("MENU.VSF"), "vsf");

    ASSERT_EQ(::mkdir(dir.file("Screens").c_str(), 0777), 0);
    open_output("screens\\long.name", 3);
    close_channel(3);
    // The existing directory is found despite its case, and the four-letter extension is cut to
    // three.
    EXPECT_TRUE(dir.exists("Screens/LONG.NAM"));
}

TEST_F(ChannelsFiles, ReadOnlyFilesRefuseOutputAndDeletionEvenForRoot) {
    dir.write("RO.TXT", "keep");
    // Root passes the host's permission checks, and removing a file depends on its directory's
    // mode, so the refusals have to come from looking at the file's own mode.
    ASSERT_EQ(::chmod(dir.file("RO.TXT").c_str(), 0444), 0);
    EXPECT_EQ(error_of([] { open_output("RO.TXT", 1); }), 75);
    EXPECT_EQ(error_of([] { delete_file("RO.TXT"); }), 75);
    EXPECT_EQ(error_of([] { delete_file("R*.TXT"); }), 75);
    EXPECT_EQ(dir.read("RO.TXT"), "keep");
    open_input("RO.TXT", 1);
    EXPECT_EQ(read_line(1).view(), "keep");
}

TEST_F(ChannelsFiles, DeleteMatchesOrdinaryFilesOnly) {
    dir.write("A.TMP", "");
    dir.write("b.tmp", "");
    dir.write("C.TXT", "c");
    ASSERT_EQ(::mkdir(dir.file("D.TMP").c_str(), 0777), 0);
    ASSERT_EQ(::symlink("C.TXT", dir.file("L.TMP").c_str()), 0);
    ASSERT_EQ(::symlink("D.TMP", dir.file("M.TMP").c_str()), 0);
    ASSERT_EQ(::symlink("NOWHERE", dir.file("N.TMP").c_str()), 0);
    dir.write(".E.TMP", "");
    delete_file("*.TMP");
    // L.TMP, a link to a file, is gone; the directory, the link to it and the dangling link stay.
    EXPECT_EQ(entries(), (std::vector<std::string>{".E.TMP", "C.TXT", "D.TMP", "M.TMP", "N.TMP"}));
    // Deleting the link removed the link itself, not its target.
    EXPECT_EQ(dir.read("C.TXT"), "c");
    // What remains still fits the pattern by name, yet counts as no match.
    EXPECT_EQ(error_of([] { delete_file("*.TMP"); }), 53);
    // A hidden file is reached by its own name only.
    delete_file("E~1.TMP");
    EXPECT_FALSE(dir.exists(".E.TMP"));

    dir.write("velpanel.tmp", "");
    delete_file(Text(dos_dir() + "\\VELPANEL.TMP"));
    EXPECT_FALSE(dir.exists("velpanel.tmp"));
}

TEST_F(ChannelsFiles, DeleteErrors) {
    // A missing directory gives 53 here, where opening gives 76, and an empty name gives 64
    // instead of 52.
    const std::vector<std::pair<std::string, int>> cases = {
        {"MISSING.TXT", 53}, {"NODIR\\X.TXT", 53}, {"Q:\\X.TMP", 53},
        {"Q:X.TMP", 68},     {"A+B", 64},          {"", 64},
        {"C:\\", 53},        {"KYBD:", 68},
    };
    for (const auto& [name, error] : cases) {
        EXPECT_EQ(error_of([&] { delete_file(Text(name)); }), error) << name;
    }
}

TEST_F(ChannelsFiles, DeleteStopsAtAFileThatIsOpen) {
    dir.write("A.TMP", "");
    dir.write("B.TMP", "");
    dir.write("C.TMP", "");
    open_output("B.TMP", 1);
    EXPECT_EQ(error_of([] { delete_file("B.TMP"); }), 55);
    // Matches go in order of their names: A.TMP is gone, C.TMP not yet reached.
    EXPECT_EQ(error_of([] { delete_file("*.TMP"); }), 55);
    // Deletions made before the error are not undone.
    EXPECT_EQ(entries(), (std::vector<std::string>{"B.TMP", "C.TMP"}));
}

TEST_F(ChannelsFiles, EndActionClosesEveryChannelWithItsOutput) {
    open_output("E.TXT", 7);
    write_text(7, "abc");
    // The three bytes are still in the buffer and the test never closes channel 7, so the end
    // actions must write them out; an error reported on the way fails the test.
    run_end_actions([](const RuntimeError& error) { ADD_FAILURE() << error.number(); });
    EXPECT_EQ(dir.read("E.TXT"), "abc");
    EXPECT_EQ(error_of([] { position(7); }), 52);
}

}  // namespace
}  // namespace textio
