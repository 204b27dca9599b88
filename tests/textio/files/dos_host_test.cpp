// The host tree under DOS names: the working directory taken once, lookups from it, and the
// names of entries that have no DOS name of their own.
#include "textio/files/dos_host.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "textio/files/channel_fixture.h"
#include "textio/files/channels.h"
#include "textio/files/dos_names.h"
#include "textio/files/host_files.h"

namespace textio {
namespace {

using testing::error_of;
namespace fs = std::filesystem;

class DosHost : public testing::ChannelFixture {
  protected:
    void TearDown() override {
        ChannelFixture::TearDown();
        fs::current_path(dir.path());
        take_working_directory();
    }

    // Makes a directory below the scratch directory the working directory and takes it.
    void enter(const std::string& relative) {
        fs::create_directories(dir.file(relative));
        fs::current_path(dir.file(relative));
        take_working_directory();
    }

    // Writes a file, making the directories on its way.
    void put(const std::string& relative, const std::string& bytes) const {
        fs::create_directories(fs::path(dir.file(relative)).parent_path());
        dir.write(relative, bytes);
    }

    std::string dos_dir() const { return dir.dos_name(); }
};

int getcwd_calls = 0;
char* failing_getcwd(char*, std::size_t) {
    ++getcwd_calls;
    errno = ENOENT;
    return nullptr;
}

TEST_F(DosHost, WorkingDirectoryIsTheCurrentDirectoryOfC) {
    // The temporary directory's DOS name, whatever TMPDIR says, and the scratch directory's
    // own: eight characters, upper-cased.
    std::string above = dos_name_of_host_path(fs::path(dir.path()).parent_path()).value_or("?");
    std::string name = fs::path(dir.path()).filename().string();
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::vector<std::string> expected;
    for (std::size_t at = 3; at < above.size();) {
        std::size_t end = std::min(above.find('\\', at), above.size());
        expected.push_back(above.substr(at, end - at));
        at = end + 1;
    }
    expected.push_back(name);
    if (above.back() != '\\') above += '\\';
    EXPECT_EQ(host_current_directory('C'), expected);
    EXPECT_EQ(host_current_directory('D'), std::nullopt);
    EXPECT_EQ(canonical_path("menu.scr", host_current_directory).text, above + name + "\\MENU.SCR");
    EXPECT_EQ(dos_dir(), above + name);
}

struct WorkingDirectoryCase {
    std::string host;
    std::vector<std::string> components;
};

TEST_F(DosHost, WorkingDirectoriesOfAnyNameReachTheirFiles) {
    const std::vector<WorkingDirectoryCase> cases = {
        {".config/sub", {"CONFIG~1", "SUB"}},
        {"a.b.c", {"AB~1.C"}},
        {"x+y", {"X_Y~1"}},
        {"a[1]", {"A_1_~1"}},
        {"release-2024.final", {"RELEAS~1.FIN"}},
        {"with space", {"WITH SPA.CE"}},
        // Only a to z are upper-cased; the 9 bytes of UTF-8 are shaped to 8.1.
        {"\u00DCn\u00EFcode", {"\u00DCN\u00EFCOD.E"}},
        {"semi;colon", {"SEMI_C~1"}},
        {"eq=sign", {"EQ_SIG~1"}},
        {"comma,dir", {"COMMA_~1"}},
    };
    const std::vector<std::string> above = *host_current_directory('C');
    for (const WorkingDirectoryCase& c : cases) {
        SCOPED_TRACE(c.host);
        put(c.host + "/menu.scr", "line\r\n");
        enter(c.host);
        std::vector<std::string> expected = above;
        expected.insert(expected.end(), c.components.begin(), c.components.end());
        EXPECT_EQ(host_current_directory('C'), expected);
        open_input("menu.scr", 1);
        EXPECT_EQ(line(1), "line");
        open_output("menu.vsf", 2);
        write_text(2, "target");
        close_all();
        EXPECT_EQ(dir.read(c.host + "/MENU.VSF"), "target");
    }
}

TEST_F(DosHost, GeneratedNamesReachTheirEntries) {
    put("screenfilesA/menu.scr", "A\r\n");
    put("screenfilesB/menu.scr", "B\r\n");
    // Their shaped form SCREENFI.LES reaches neither.
    EXPECT_EQ(error_of([] { open_input("screenfilesB\\menu.scr", 1); }), 76);
    open_input("SCREEN~2\\MENU.SCR", 1);
    EXPECT_EQ(line(1), "B");
    open_input(Text(dos_dir() + "\\SCREEN~1\\MENU.SCR"), 2);
    EXPECT_EQ(line(2), "A");
    close_all();
    // A file in the clash: its shaped name is a missing file, its generated one reaches it.
    put("screenfilesC", "C\r\n");
    EXPECT_EQ(error_of([] { open_input("SCREENFI.LES", 1); }), 53);
    open_input("SCREEN~3", 1);
    EXPECT_EQ(line(1), "C");
    close_all();

    // A new file beside an entry reached by its generated name lands in its host directory.
    dir.write("menu.v2.scr", "v2\r\n");
    open_input("MENUV2~1.SCR", 1);
    EXPECT_EQ(line(1), "v2");
    open_output("MENUV2~1.VSF", 2);
    fs::create_directory(dir.file("release-2024.final"));
    open_output("RELEAS~1.FIN\\NEW.TXT", 3);
    close_all();
    EXPECT_TRUE(dir.exists("MENUV2~1.VSF"));
    EXPECT_TRUE(dir.exists("release-2024.final/NEW.TXT"));
}

// The system gives a large directory's records a bufferful at a time; here one or two a call.
ssize_t few_records_at_a_time(int fd, void* buffer, std::size_t) {
    return ::getdents64(fd, buffer, 64);
}

TEST_F(DosHost, ADirectoryReadInPiecesGivesEveryEntry) {
    host::system_calls().getdents64 = few_records_at_a_time;
    std::vector<std::string> expected;
    for (int i = 1; i <= 20; ++i) {
        expected.push_back("screen-" + std::to_string(i) + ".scr");
        dir.write(expected.back(), std::to_string(i) + "\r\n");
    }
    std::vector<std::string> names;
    ASSERT_EQ(host::list_directory(".", names), 0);
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    // screen-1 to screen-9 keep their own names; the generated numbers count through the
    // others in byte order, screen-10 to screen-20.
    open_input("SCREEN-9.SCR", 1);
    EXPECT_EQ(line(1), "9");
    open_input("SCREEN~1.SCR", 2);
    EXPECT_EQ(line(2), "10");
    open_input("SCREE~11.SCR", 3);
    EXPECT_EQ(line(3), "20");
}

// Whether a descriptor is the directory at a host path.
bool is_directory_at(int fd, const std::string& path) {
    struct stat opened;
    struct stat named;
    return ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

TEST_F(DosHost, ResolvesCaseInsensitivelyAndNamesNewFilesInUpperCase) {
    ASSERT_EQ(::mkdir(dir.file("Sub").c_str(), 0777), 0);
    dir.write("Sub/menu.scr", "x");
    dir.write("plain", "");
    DirectoryUse use;
    HostEntry found = find_entry(canonical_path("SUB\\MENU.SCR", host_current_directory));
    EXPECT_EQ(found.error, 0);
    EXPECT_TRUE(found.exists);
    EXPECT_EQ(found.name, "menu.scr");
    EXPECT_TRUE(is_directory_at(found.directory, dir.file("Sub")));

    HostEntry fresh = find_entry(canonical_path("sub\\menu.vsf", host_current_directory));
    EXPECT_FALSE(fresh.exists);
    EXPECT_EQ(fresh.directory, found.directory);
    EXPECT_EQ(fresh.name, "MENU.VSF");

    HostEntry from_root =
        find_entry(canonical_path(dos_dir() + "\\sub\\Menu.scr", host_current_directory));
    EXPECT_EQ(from_root.name, "menu.scr");
    EXPECT_EQ(from_root.directory, found.directory);
    HostEntry above = find_entry(canonical_path("..", host_current_directory));
    EXPECT_TRUE(above.exists);
    EXPECT_EQ(above.name, fs::path(dir.path()).parent_path().filename().string());
    EXPECT_TRUE(is_directory_at(above.directory, fs::path(dir.path()).parent_path().parent_path()));

    EXPECT_EQ(find_entry(canonical_path("NONE\\X", host_current_directory)).error, ENOENT);
    EXPECT_EQ(find_entry(canonical_path("Q:\\X\\F.TXT", host_current_directory)).error, ENOENT);
    EXPECT_EQ(find_entry(canonical_path("PLAIN\\X", host_current_directory)).error, ENOTDIR);
}

// A lookup by the exact name and one through the listing agree with the naming rules on every
// entry of a directory full of contests: case variants, shaped forms, generated names that an
// entry also has as its own, wildcards and blanks in host names.
TEST_F(DosHost, ExactNamesAndListingsGiveEveryEntryItsDosName) {
    // clang-format off
    const std::vector<std::string> host_names = {
        "MENU.SCR", "menu.scr", "Menu.Scr", "ABCDEFGH.IJK", "abcdefghijk", "RELEAS~1.FIN",
        "release-2024.final", "documents", "A B", "x+y", "X_Y~1", "Q*", "q", "LONGNAME",
        "longname.txt", "sub", "SUB~1",
    };
    // clang-format on
    for (const std::string& name : host_names) dir.write(name, name);
    std::vector<std::string> listed;
    ASSERT_EQ(host::list_directory(".", listed), 0);
    const std::map<std::string, std::string> table = dos_names(listed);
    ASSERT_EQ(table.size(), host_names.size());
    for (const auto& [dos_name, host_name] : table) {
        SCOPED_TRACE(dos_name);
        DosPath path = canonical_path(dos_name, host_current_directory);
        HostEntry alone = [&] {
            DirectoryUse use;
            return find_entry(path);
        }();
        EXPECT_TRUE(alone.exists);
        EXPECT_EQ(alone.name, host_name);
    }
    DirectoryUse one_listing;
    for (const auto& [dos_name, host_name] : table) {
        EXPECT_EQ(find_entry(canonical_path(dos_name, host_current_directory)).name, host_name);
    }
    for (const char* missing : {"NONE.TXT", "DOCUMENT", "Q", "SUB"}) {
        SCOPED_TRACE(missing);
        bool in_table = table.count(missing) != 0;
        EXPECT_EQ(find_entry(canonical_path(missing, host_current_directory)).exists, in_table);
    }
}

TEST_F(DosHost, WithoutAWorkingDirectoryAtStartOnlyAbsoluteNamesWork) {
    dir.write("menu.scr", "abs\r\n");
    std::string absolute = dos_dir() + "\\MENU.SCR";
    host::system_calls().getcwd = failing_getcwd;
    take_working_directory();
    EXPECT_EQ(host_current_directory('C'), std::nullopt);
    EXPECT_EQ(error_of([] { open_input("menu.scr", 1); }), 68);
    EXPECT_EQ(dos_name_of_host_path("menu.scr"), std::nullopt);
    open_input(Text(absolute), 1);
    EXPECT_EQ(line(1), "abs");
}

TEST_F(DosHost, NothingOutsideTheWorkingDirectoryIsReachedOnceItIsTaken) {
    put("screens-2023a/menu.scr", "a\r\n");
    put("screens-2023a/VELPANEL.TMP", "");
    put("screens-2023b/menu.scr", "b\r\n");
    enter("screens-2023b");
    getcwd_calls = 0;
    host::system_calls().getcwd = failing_getcwd;
    open_input("MENU.SCR", 1);
    EXPECT_EQ(line(1), "b");
    open_output("MENU.VSF", 2);
    write_text(2, "vsf");
    EXPECT_EQ(error_of([] { delete_file("VELPANEL.TMP"); }), 53);
    close_all();
    EXPECT_EQ(getcwd_calls, 0);
    EXPECT_EQ(dir.read("screens-2023b/MENU.VSF"), "vsf");
    EXPECT_TRUE(dir.exists("screens-2023a/VELPANEL.TMP"));
    EXPECT_FALSE(dir.exists("screens-2023a/MENU.VSF"));

    // A working directory removed during the run takes no new files, here or anywhere else.
    host::reset_system_calls();
    enter("gone");
    fs::remove(dir.file("gone"));
    EXPECT_EQ(error_of([] { open_output("X.TXT", 1); }), 76);
    EXPECT_FALSE(dir.exists("X.TXT"));
}

struct HostPathCase {
    std::string host_path;
    std::optional<std::string> dos_below;  // the DOS name after the scratch directory's own
};

TEST_F(DosHost, DosNameOfAHostPath) {
    put("sub/menu.v2.scr", "");
    // As many levels as fit in 129 characters below SUB, and one more.
    const std::size_t levels = (max_path_length - dos_dir().size() - 4) / 9;
    std::string fits = "sub";
    for (std::size_t i = 0; i < levels; ++i) fits += "/ABCDEFGH";
    const std::string beyond = fits + "/ABCDEFGH";
    fs::create_directories(dir.file(beyond));
    const std::vector<HostPathCase> cases = {
        {"sub/menu.v2.scr", "\\SUB\\MENUV2~1.SCR"},
        {dir.file("sub/menu.v2.scr"), "\\SUB\\MENUV2~1.SCR"},
        {"./sub/../sub//menu.v2.scr", "\\SUB\\MENUV2~1.SCR"},
        {".", ""},
        {"sub/none", std::nullopt},
        {fits, "\\SUB" + std::string(levels * 9, 'X')},
        {beyond, std::nullopt},
    };
    for (const HostPathCase& c : cases) {
        SCOPED_TRACE(c.host_path);
        std::optional<std::string> expected;
        if (c.dos_below) expected = dos_dir() + *c.dos_below;
        if (expected) {
            for (std::size_t at; (at = expected->find(std::string(9, 'X'))) != std::string::npos;) {
                expected->replace(at, 9, "\\ABCDEFGH");
            }
        }
        EXPECT_EQ(dos_name_of_host_path(c.host_path), expected);
    }
    EXPECT_EQ(dos_name_of_host_path("/"), "C:\\");
    std::string parent = fs::path(dir.path()).parent_path().string();
    EXPECT_EQ(dos_name_of_host_path(parent), dos_dir().substr(0, dos_dir().rfind('\\')));
    // The name found reaches the file.
    std::string found = dos_name_of_host_path("sub/menu.v2.scr").value_or("?");
    DirectoryUse use;
    HostEntry entry = find_entry(canonical_path(found, host_current_directory));
    EXPECT_EQ(entry.name, "menu.v2.scr");
    EXPECT_TRUE(is_directory_at(entry.directory, dir.file("sub")));
}

}  // namespace
}  // namespace textio
