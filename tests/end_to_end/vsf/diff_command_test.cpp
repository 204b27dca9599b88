// vsf diff as a reviewer meets it: what it reports for each kind of edit, its statuses, and
// what it does not count (offsets that moved, trailing blanks).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/process_run.h"
#include "support/vsf_fixture.h"

namespace {

using namespace testing_vsf;
using namespace test_support;
using test_support::run_velpanel;
using test_support::RunResult;
using test_support::ScratchDir;

// The control line and the rows are held apart because screen_file writes them in different
// places. Nothing ties the count in control to rows.size(): an edit that adds a row has to raise
// the count itself, as the "a length changed" case does.
struct Block {
    std::string control;
    std::vector<std::string> rows;
};

// All control lines come first, then one "----" section for each block in the same order, so a
// section belongs to its control line by position alone. For base that is 4 control lines followed
// by sections of 4, 3, 2 and 2 lines, 15 in all.
std::string screen_file(const std::vector<Block>& blocks) {
    std::vector<std::string> lines;
    for (const Block& b : blocks) lines.push_back(b.control);
    for (const Block& b : blocks) {
        lines.push_back("----");
        lines.insert(lines.end(), b.rows.begin(), b.rows.end());
    }
    return joined(lines);
}

// The trailing blank of " 3 Quit " is not carried by conversion, so no difference either.
const std::vector<Block> base = {
    {"!MAIN,3 Main menu", {" 1 Orders", " 2 Reports", " 3 Quit "}},
    {"!HELP,2", {" F1 help", " Esc back"}},
    {"!,1", {" unnamed"}},
    {"!ABOUT,1", {" Release 3"}},
};

// The edit works on a copy, so base stays intact as the old side of every case. The parameter is a
// plain function pointer, which a lambda converts to only if it captures nothing; its type also
// settles what auto& means in the lambdas.
std::vector<Block> edited(void (*edit)(std::vector<Block>&)) {
    std::vector<Block> blocks = base;
    edit(blocks);
    return blocks;
}

// "old" and "new" are placeholders here. The test puts the real file names in their place before
// it compares, so that one text serves both sources and converted files.
const std::string main_header = "--- old screen 1 (MAIN)\n+++ new screen 1 (MAIN)\n";

struct Case {
    const char* what;
    std::vector<Block> blocks;
    bool as_vsf;  ///< both files converted by velpanel first
    // The whole expected standard output, still with the placeholders "--- old " and "+++ new "
    // where the report has a header.
    std::string report;
};

// Each case makes one edit to base and expects one entry for it, even where other screens shift.
// Without HELP the screens behind it move up one number, and swapping the first two also takes
// MAIN from 1 to 2, yet neither brings an entry of its own.
TEST(VsfDiff, EachKindOfEdit) {
    const std::vector<Case> cases = {
        {"a line changed", edited([](auto& b) { b[0].rows[1] = " 2 Returns"; }), false,
         "changed: screen 1 (MAIN) -> screen 1 (MAIN)\n" + main_header +
             "@@ -1,3 +1,3 @@\n  1 Orders\n- 2 Reports\n+ 2 Returns\n  3 Quit\n"},
        {"a screen added", edited([](auto& b) {
             // Added at the end, so that screens 1 to 4 keep their numbers and the new one is
             // number 5.
             b.push_back({"!NEW,1", {" new"}});
         }),
         false, "added: screen 5 (NEW), 1 line\n"},
        {"a screen removed", edited([](auto& b) { b.erase(b.begin() + 1); }), false,
         "removed: screen 2 (HELP), 2 lines\n"},
        {"a screen renamed", edited([](auto& b) { b[1].control = "!AIDE,2"; }), false,
         "renamed: screen 2 (HELP) -> screen 2 (AIDE)\n"},
        {"a screen moved", edited([](auto& b) { std::swap(b[0], b[1]); }), false,
         "moved: screen 2 (HELP) -> screen 1 (HELP)\n"},
        {"an unnamed screen changed, matched by its number",
         edited([](auto& b) { b[2].rows[0] = " nameless"; }), false,
         "changed: screen 3 () -> screen 3 ()\n--- old screen 3 ()\n+++ new screen 3 ()\n"
         "@@ -1 +1 @@\n- unnamed\n+ nameless\n"},
        {"a length changed", edited([](auto& b) {
             // The count goes from 3 to 4 together with the fourth row, so the file stays well
             // formed. The report then gives the control line before the hunk, and the hunk's
             // ranges differ: 3 old lines against 4 new ones.
             b[0].control = "!MAIN,4 Main menu";
             b[0].rows.push_back(" 4 Help");
         }),
         false,
         "changed: screen 1 (MAIN) -> screen 1 (MAIN)\n" + main_header +
             "control line: !MAIN,3 Main menu -> !MAIN,4 Main menu\n"
             "@@ -1,3 +1,4 @@\n  1 Orders\n  2 Reports\n  3 Quit\n+ 4 Help\n"},
        {"the first screen grown: every later offset moves",
         edited([](auto& b) { b[0].rows[0] = " 1 Orders and invoices"; }), true,
         "changed: screen 1 (MAIN) -> screen 1 (MAIN)\n" + main_header +
             "@@ -1,3 +1,3 @@\n- 1 Orders\n+ 1 Orders and invoices\n  2 Reports\n  3 Quit\n"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        dir.write("old.scr", screen_file(base));
        dir.write("new.scr", screen_file(c.blocks));
        std::string old_name = "old.scr", new_name = "new.scr";
        // Conversion leaves the target in the same directory under the name in capitals with .VSF,
        // so the diff below is given OLD.VSF and NEW.VSF instead of the sources.
        if (c.as_vsf) {
            ASSERT_EQ(run_velpanel(dir.path(), {"old.scr"}).status, 0);
            ASSERT_EQ(run_velpanel(dir.path(), {"new.scr"}).status, 0);
            old_name = "OLD.VSF", new_name = "NEW.VSF";
            // The case holds only if the later offsets really differ.
            ASSERT_NE(dir.read(old_name).substr(0, 60), dir.read(new_name).substr(0, 60));
        }
        std::string expected = c.report;
        // Turns "--- old screen 1" into "--- old.scr screen 1", or into "--- OLD.VSF screen 1" for
        // converted files. A report without a header, such as that of an added screen, has neither
        // placeholder and stays as it is. Replacing the first match is enough, since no report
        // here holds more than one header pair.
        for (auto [from, to] : {std::pair{"--- old ", "--- " + old_name + " "},
                                std::pair{"+++ new ", "+++ " + new_name + " "}}) {
            std::size_t at = expected.find(from);
            if (at != std::string::npos) expected.replace(at, std::string(from).size(), to);
        }
        CommandResult run = run_vsf(dir.path(), {"diff", old_name, new_name});
        // Status 1 means that differences were found; 0 is kept for equal screens and 2 for
        // trouble, as the tests below hold.
        EXPECT_EQ(run.status, 1) << c.what << run.err;
        EXPECT_EQ(run.out, expected) << c.what;
        EXPECT_EQ(run.err, "") << c.what;
    }
}

TEST(VsfDiff, TheSameScreensAreStatusZeroAndSilent) {
    ScratchDir dir;
    dir.write("menu.scr", screen_file(base));
    ASSERT_EQ(run_velpanel(dir.path(), {"menu.scr"}).status, 0);
    // The last pair sets a source against its own target. The source still has the blank after " 3
    // Quit", so silence here also proves that the blank is not counted.
    for (const auto& [old_name, new_name] : std::vector<std::pair<std::string, std::string>>{
             {"menu.scr", "menu.scr"}, {"MENU.VSF", "MENU.VSF"}, {"menu.scr", "MENU.VSF"}}) {
        CommandResult run = run_vsf(dir.path(), {"diff", old_name, new_name});
        EXPECT_EQ(run.status, 0) << old_name << " " << new_name << run.err;
        EXPECT_EQ(run.out + run.err, "") << old_name << " " << new_name;
    }
    // With --json equal screens are not silent: a script still gets an object to parse, with
    // "same" set to true.
    CommandResult as_json = run_vsf(dir.path(), {"diff", "--json", "menu.scr", "MENU.VSF"});
    EXPECT_EQ(as_json.status, 0);
    EXPECT_EQ(nlohmann::json::parse(as_json.out)["same"], true);
}

// Three edits at once. The new order is ABOUT, AIDE, the unnamed screen, MAIN, and the entries
// follow that order; the unnamed screen kept its number and rows and so has no entry, which leaves
// 3 entries for 4 screens.
TEST(VsfDiff, JsonCarriesTheSameFacts) {
    ScratchDir dir;
    dir.write("old.scr", screen_file(base));
    std::vector<Block> blocks = base;
    blocks[1].control = "!AIDE,2";
    std::swap(blocks[0], blocks[3]);
    // MAIN stands at index 3 only after the swap above, so this edit must come after it. MAIN is
    // then both moved, from 1 to 4, and changed.
    blocks[3].rows[2] = " 3 Exit";
    dir.write("new.scr", screen_file(blocks));
    CommandResult run = run_vsf(dir.path(), {"diff", "--json", "old.scr", "new.scr"});
    ASSERT_EQ(run.status, 1) << run.err;
    nlohmann::json report = nlohmann::json::parse(run.out);
    EXPECT_EQ(report["same"], false);
    // Stops the test here if the count is wrong, because indexing a const json array past its end
    // is undefined behaviour.
    ASSERT_EQ(report["screens"].size(), 3u) << run.out;
    const nlohmann::json& screens = report["screens"];
    EXPECT_EQ(screens[0]["kinds"], nlohmann::json({"moved"}));
    EXPECT_EQ(screens[0]["new"]["name"], "ABOUT");
    EXPECT_EQ(screens[1]["kinds"], nlohmann::json({"renamed"}));
    EXPECT_EQ(screens[1]["old"]["name"], "HELP");
    EXPECT_EQ(screens[1]["new"]["name"], "AIDE");
    EXPECT_EQ(screens[2]["kinds"], nlohmann::json({"moved", "changed"}));
    EXPECT_EQ(screens[2]["old"]["number"], 1);
    EXPECT_EQ(screens[2]["new"]["number"], 4);
    EXPECT_EQ(screens[2]["diff"], nlohmann::json({"@@ -1,3 +1,3 @@", "  1 Orders", "  2 Reports",
                                                  "- 3 Quit", "+ 3 Exit"}));
}

// The two rows differ in the middle byte alone, CD against C4, so each way of showing them can be
// told from the two lines after the hunk header. Cutting the output there keeps the file header
// out of the comparison.
TEST(VsfDiff, LinesShowTheCodePageOrTheBytes) {
    ScratchDir dir;
    dir.write("old.scr", screen_file({{"!BOX,1", {"\xC9\xCD\xBB"}}}));
    dir.write("new.scr", screen_file({{"!BOX,1", {"\xC9\xC4\xBB"}}}));
    const std::string hunk = "@@ -1 +1 @@\n";
    CommandResult utf8 = run_vsf(dir.path(), {"diff", "old.scr", "new.scr"}, {{"LANG", "C.UTF-8"}});
    EXPECT_EQ(utf8.out.substr(utf8.out.find(hunk) + hunk.size()), "-╔═╗\n+╔─╗\n");
    CommandResult raw = run_vsf(dir.path(), {"diff", "--raw", "old.scr", "new.scr"});
    EXPECT_EQ(raw.out.substr(raw.out.find(hunk) + hunk.size()), "-\xC9\xCD\xBB\n+\xC9\xC4\xBB\n");
    // In the C locale each of the three characters becomes one "?". Both lines then look alike,
    // but the difference is still reported, so the comparison does not work on the shown text.
    CommandResult ascii = run_vsf(dir.path(), {"diff", "old.scr", "new.scr"}, {{"LC_ALL", "C"}});
    EXPECT_EQ(ascii.out.substr(ascii.out.find(hunk) + hunk.size()), "-???\n+???\n");
    // JSON is UTF-8 in any locale.
    CommandResult as_json = run_vsf(dir.path(), {"diff", "--json", "old.scr", "new.scr"});
    EXPECT_EQ(nlohmann::json::parse(as_json.out)["screens"][0]["diff"],
              nlohmann::json({"@@ -1 +1 @@", "-╔═╗", "+╔─╗"}));
}

// The file at fault is the old one in one case and the new one in the others; the message names
// that file alone, and standard output stays empty so that a script cannot take half a report for
// a result.
TEST(VsfDiff, TroubleIsStatusTwo) {
    ScratchDir dir;
    dir.write("good.scr", screen_file(base));
    // The control line promises 5 rows and one follows, which gives the "1 of its 5 lines" in the
    // message.
    dir.write("short.scr", "!MAIN,5\r\n----\r\n one\r\n");
    dir.write("none.scr", "no control lines\r\n");
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"diff", "good.scr", "missing.scr"}, "vsf: missing.scr: No such file or directory\n"},
        {{"diff", "short.scr", "good.scr"},
         "vsf: short.scr: screen 1 (MAIN) ends after 1 of its 5 lines\n"},
        {{"diff", "good.scr", "none.scr"}, "vsf: none.scr: no control lines\n"},
        {{"diff", "good.scr", "."}, "vsf: .: Is a directory\n"},
    };
    for (const auto& [args, message] : cases) {
        CommandResult run = run_vsf(dir.path(), args);
        EXPECT_EQ(run.status, 2) << message;
        EXPECT_EQ(run.err, message);
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
