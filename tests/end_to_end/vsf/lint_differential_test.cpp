// lint against the real converter: over generated screen files, the fuzz seeds and damaged
// variants of them, and names that velpanel reaches or refuses, lint finds an error exactly when
// velpanel does not convert the file, and its first error stands on the line that velpanel's
// message names.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <regex>

#include "support/process_run.h"
#include "support/screen_generator.h"
#include "vsf/lint.h"
#include "vsf/lint_names.h"

namespace {

using namespace test_support;
namespace fs = std::filesystem;

// Damage of the kinds users meet: lines lost or added, lengths changed, ends changed, cut short.
std::string damage(std::string source, std::mt19937& random) {
    // Gives an index from 0 to n - 1. n must be at least 1, since n - 1 would wrap for 0.
    auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    auto cr_at = [&](std::size_t from) { return source.find('\r', from); };
    switch (pick(9)) {
        case 0:  // a line removed
            // Removes the text after the previous CR up to and including this one. In
            // "a\r\nb\r\nc" with at = 4, start is 1 and three characters go, from index 2, which
            // leaves "a\r\nc". With no earlier CR start is npos, and at - start wraps to at + 1,
            // so everything through the first CR goes.
            if (std::size_t at = cr_at(pick(source.size())); at != std::string::npos) {
                std::size_t start = source.rfind('\r', at == 0 ? 0 : at - 1);
                source.erase(start == std::string::npos ? 0 : start + 1, at - start);
            }
            break;
        case 1:  // cut short
            source.resize(pick(source.size() + 1));
            break;
        case 2: {  // a length changed
            static const char* lengths[] = {"0",   "-2",  "X",  "40000", "3.6", " 2",
                                            "&H3", "1 2", "99", "+1",    "2.5", "%"};
            std::size_t comma = source.find(',');
            // The new text goes in front of the old count and does not replace it: "99" turns ",3"
            // into ",993". Without a comma, comma + 1 wraps to 0 and the text lands at the start
            // of the file.
            source.insert(comma + 1, lengths[pick(12)]);
            break;
        }
        case 3:  // LF line ends
            source = std::regex_replace(source, std::regex("\r\n?"), "\n");
            break;
        case 4:  // a Ctrl-Z or a NUL somewhere
            source.insert(pick(source.size() + 1), 1, pick(2) == 0 ? '\x1a' : '\0');
            break;
        case 5:  // a comma lost
            if (std::size_t comma = source.find(','); comma != std::string::npos)
                source.erase(comma, 1);
            break;
        case 6:  // every line a control line
            // The character matched after the line end is put back by $1. The first line has no
            // line end before it and is left alone, and so are empty lines and those that already
            // begin with "!".
            source = std::regex_replace(source, std::regex("\r\n?([^!\r])"), "\r\n!$1");
            break;
        case 8:  // a line that begins with LF CR, which splits in the work file
            if (std::size_t at = cr_at(pick(source.size())); at != std::string::npos) {
                // Inserts after the whole CR LF pair, or after the CR if it stands alone. At the
                // end of the string source[at + 1] is the terminating NUL, so reading it is
                // allowed.
                source.insert(source[at + 1] == '\n' ? at + 2 : at + 1, "\n\r");
            }
            break;
        case 7:  // a control line more
            // The new control line brings no rows of its own, so every section after it is read
            // against the control line before its own.
            source.insert(0, "!EXTRA," + std::to_string(1 + pick(4)) + "\r\n");
            break;
    }
    return source;
}

// Runs velpanel and lint on the same bytes in a fresh directory and compares the verdicts, then
// the command's status, then the line of the first error. velpanel's answer is the standard;
// nothing here says by itself what a valid file is.
void compare(const std::string& what, const std::string& source) {
    SCOPED_TRACE(what);
    ScratchDir dir;
    write_file(dir.file("t.scr"), source);
    RunResult run = run_velpanel(dir.path(), {"t.scr"});
    std::vector<vsf::Finding> findings = vsf::lint(vsf::File(dir.file("t.scr")));
    bool error = vsf::has_error(findings);
    // Any other status is no verdict on the file, so there would be nothing to compare with.
    ASSERT_TRUE(run.status == 0 || run.status == 1 || run.status == 2) << run.output;
    EXPECT_EQ(error, run.status != 0) << run.output;
    // The verdict is the same in every format and whatever is ignored.
    std::string every_code;
    for (const vsf::CodeInfo& kind : vsf::code_table()) {
        every_code += (every_code.empty() ? "" : ",") + vsf::code_name(kind.code);
    }
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"lint", "--format=gcc", "t.scr"},
          std::vector<std::string>{"lint", "--json", "--ignore", every_code, "t.scr"}}) {
        // The second run ignores every code in the table, and an error must still give 1.
        EXPECT_EQ(test_support::run_vsf(dir.path(), args).status, error ? 1 : 0);
    }
    std::smatch named;
    // The line is compared only where velpanel names one; other refusals settle the verdict alone.
    // Since error is true here, the search below is sure to find a finding.
    if (error &&
        std::regex_search(run.output, named, std::regex("FATAL ERROR in line *([0-9]+)"))) {
        auto first = std::find_if(findings.begin(), findings.end(), [](const vsf::Finding& f) {
            return f.severity == vsf::Severity::error;
        });
        EXPECT_EQ(first->line, std::stoll(named[1])) << run.output << first->message;
    }
}

TEST(VsfLintDifferential, GeneratedAndDamagedFiles) {
    // A fixed seed, so that a failing variant comes back on the next run. One generator serves all
    // variants in turn: adding a draw or a variant changes the damage of all that follow. In all
    // there are 40 * 6 = 240 comparisons.
    std::mt19937 random(2024);
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::string source = test_support::Generator(seed).make().source;
        compare("seed " + std::to_string(seed), source);
        for (int variant = 1; variant <= 5; ++variant) {
            compare("seed " + std::to_string(seed) + " variant " + std::to_string(variant),
                    damage(source, random));
        }
    }
}

TEST(VsfLintDifferential, FuzzSeeds) {
    std::mt19937 random(7);
    for (const char* corpus : {"conversion_fuzz", "vsf_fuzz"}) {
        fs::path seeds = fs::path(VELPANEL_SOURCE_DIR) / "fuzz" / "seeds" / corpus;
        for (const auto& entry : fs::directory_iterator(seeds)) {
            std::string source = read_file(entry.path());
            compare(entry.path().filename(), source);
            // Each seed is compared twice, as stored and with one random damage.
            compare(entry.path().filename().string() + " damaged", damage(source, random));
        }
    }
}

// setup fills an empty directory before either program runs; argument is then given to both
// exactly as it is written here.
struct NameCase {
    const char* what;
    std::string argument;
    std::function<void(const ScratchDir&)> setup;
    bool as_user = false;  ///< both run as an ordinary user, for whom permissions hold
};

const std::vector<std::string> as_nobody = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
                                            "--clear-groups", "--"};

// Goes through the shell to start in the directory and, for as_user, under the other user. The
// quotes keep a name such as "sub dir/customers.scr" in one piece. -1 equals neither status the
// test expects, so a run that did not exit normally fails.
int vsf_lint_status(const std::string& dir, const std::string& argument, bool as_user) {
    std::string command = "cd '" + dir + "' && ";
    if (as_user) {
        for (const std::string& word : as_nobody) command += word + " ";
    }
    command += std::string(VSF_BINARY) + " lint '" + argument + "' >/dev/null 2>&1";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(VsfLintDifferential, NamesAsVelpanelReachesThem) {
    const std::string sample = read_file(std::string(VELPANEL_SOURCE_DIR) + "/examples/menu.scr");
    auto with = [&](std::vector<std::string> files) {
        // The setup runs later, so the names are captured by value; sample is taken by reference
        // because it outlives the cases.
        return [&sample, files](const ScratchDir& dir) {
            for (const std::string& name : files) {
                fs::create_directories(fs::path(dir.file(name)).parent_path());
                write_file(dir.file(name), sample);
            }
        };
    };
    // Runs the two setups in order, which matters where the second needs the first: the hard link
    // can be made only once menu.scr exists.
    auto then = [](auto first, auto second) {
        return [first, second](const ScratchDir& dir) {
            first(dir);
            second(dir);
        };
    };
    auto directory = [](std::string name) {
        return [name](const ScratchDir& dir) { fs::create_directories(dir.file(name)); };
    };
    auto read_only = [&](std::string name) {
        return [&sample, name](const ScratchDir& dir) {
            write_file(dir.file(name), sample);
            chmod(dir.file(name).c_str(), 0444);
        };
    };
    std::string deep;  // a DOS path past 129 characters: DIRECTOR.Y twelve times
    // As typed the path has 12 * 10 + 8 = 128 characters. In its DOS form each directory takes 11
    // with its separator, 132 before the file name, so only that form passes the limit.
    for (int i = 0; i < 12; ++i) deep += "directory/";
    const std::vector<NameCase> cases = {
        {"a DOS name", "menu.scr", with({"menu.scr"})},
        {"a long name, reached by its DOS name", "customers.scr", with({"customers.scr"})},
        {"a long name in a subdirectory", "sub dir/customers.scr", with({"sub dir/customers.scr"})},
        {"its DOS reading reaches another file", "menu.scr",
         then(with({"menu.scr"}), read_only("MENU.SCR"))},
        {"a source ending in .VSF", "menu.vsf", with({"menu.vsf"})},
        {"a long source ending in .vsf", "customers.vsf", with({"customers.vsf"})},
        {"the target a directory", "menu.scr", then(with({"menu.scr"}), directory("MENU.VSF"))},
        {"the target read-only", "menu.scr", then(with({"menu.scr"}), read_only("MENU.VSF"))},
        {"the target a link to the source", "menu.scr",
         then(with({"menu.scr"}),
              [](const ScratchDir& dir) {
                  fs::create_hard_link(dir.file("menu.scr"), dir.file("MENU.VSF"));
              })},
        {"the work file a directory", "menu.scr",
         then(with({"menu.scr"}), directory("VELPANEL.TMP"))},
        {"the work file read-only", "menu.scr",
         then(with({"menu.scr"}), read_only("VELPANEL.TMP"))},
        {"a bare name of more than eight characters", "abcdefghij", with({"abcdefghij"})},
        {"a DOS path past 129 characters", deep + "menu.scr", with({deep + "menu.scr"})},
        {"a link and .. that lead elsewhere", "link/../customers.scr",
         then(with({"sub/customers.scr"}),
              [](const ScratchDir& dir) {
                  // The file system follows link to sub/deeper, so link/.. is sub, where
                  // customers.scr lies. Striking "link/.." out of the text would look in the top
                  // directory, where there is no such file.
                  fs::create_directories(dir.file("sub/deeper"));
                  fs::create_directory_symlink("sub/deeper", dir.file("link"));
              })},
        {"a directory the user cannot write", "menu.scr",
         then(with({"menu.scr"}), [](const ScratchDir& dir) { chmod(dir.path().c_str(), 0555); }),
         true},
        {"a directory the user can write", "customers.scr",
         then(with({"customers.scr"}),
              [](const ScratchDir& dir) { chmod(dir.path().c_str(), 0777); }),
         true},
    };
    // Changing the user needs root and setpriv. Without them the cases marked as_user are passed
    // over and the others still run.
    bool users = geteuid() == 0 && access("/usr/bin/setpriv", X_OK) == 0;
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.as_user && !users) continue;
        ScratchDir dir;
        // Lets the other user into the directory. It comes before setup because the cases set
        // their own mode there, 0555 or 0777.
        if (c.as_user) chmod(dir.path().c_str(), 0755);
        c.setup(dir);
        RunResult run = run_velpanel(dir.path(), {c.argument}, "", 30,
                                     c.as_user ? as_nobody : std::vector<std::string>{});
        ASSERT_TRUE(run.status == 0 || run.status == 2) << run.output;
        // These cases check the command alone: lint called inside the test would run as root, for
        // whom the permissions do not hold.
        if (c.as_user) {
            EXPECT_EQ(vsf_lint_status(dir.path(), c.argument, true), run.status == 0 ? 0 : 1)
                << run.output;
            continue;
        }
        // The names are relative, so lint must look from the same directory in which velpanel ran.
        dir.enter();
        std::vector<vsf::Finding> findings = vsf::lint_names(c.argument);
        // An error in the name or in the contents is enough for velpanel to refuse, so the
        // findings of both are put together before the verdicts are compared.
        for (vsf::Finding& f : vsf::lint(vsf::File(c.argument))) findings.push_back(f);
        EXPECT_EQ(vsf::has_error(findings), run.status != 0) << run.output;
        EXPECT_EQ(vsf_lint_status(dir.path(), c.argument, false), run.status == 0 ? 0 : 1);
    }
}

}  // namespace
