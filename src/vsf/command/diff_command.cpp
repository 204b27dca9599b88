/*
 * Registers `vsf diff` and carries it out. add_diff_command ties the flags and file names to a
 * DiffOptions, which must outlive the parsing because CLI11 writes into it by reference. run_diff
 * then reads both files into screen sets, compares them and builds one report as HTML, JSON or
 * text. The report is held whole in a string before it is delivered, so a file that fails to read
 * leaves no partial output.
 */
#include <CLI/CLI.hpp>
#include <functional>
#include <nlohmann/json.hpp>

#include "commands.h"
#include "output.h"
#include "picture_commands.h"
#include "textio/text/glyphs.h"
#include "vsf/decode.h"
#include "vsf/error.h"
#include "vsf/line_diff.h"
#include "vsf/render_diff_html.h"
#include "vsf/screen_diff.h"

namespace vsf_command {

namespace {

using json = nlohmann::ordered_json;

using Show = std::function<std::string(const std::string&)>;

// How the lines of the report show their bytes: the code page's glyphs as the locale allows,
// or the bytes themselves.
Show shown_as(bool raw) {
    // The locale is asked once and kept in the closure, not asked again for each line.
    bool utf8 = textio::locale_is_utf8();
    return [raw, utf8](const std::string& bytes) { return raw ? bytes : vsf::decode(bytes, utf8); };
}

std::vector<std::string> hunks_of(const vsf::ScreenChange& change, const Show& show) {
    // Follows both pointers, so it may be called only for a screen that is in both files; its two
    // callers come here only when `changed` is set. The rows are compared as stored bytes, and
    // `show` is handed on to unified_hunks alone.
    std::vector<std::string> old_rows = vsf::carried_rows(*change.old_screen);
    std::vector<std::string> new_rows = vsf::carried_rows(*change.new_screen);
    return vsf::unified_hunks(old_rows, new_rows, vsf::diff_lines(old_rows, new_rows), show);
}

std::string text_report(const DiffOptions& o, const std::vector<vsf::ScreenChange>& changes) {
    Show show = shown_as(o.raw);
    std::string text;
    for (const vsf::ScreenChange& change : changes) {
        for (const std::string& fact : vsf::change_facts(change)) text += show(fact) + "\n";
        // Without `changed` the facts are the whole report, and one of the two screens may be
        // null, which the lines below could not bear.
        if (!change.changed) continue;
        text += "--- " + o.old_file + " " + show(vsf::screen_label(*change.old_screen)) + "\n";
        text += "+++ " + o.new_file + " " + show(vsf::screen_label(*change.new_screen)) + "\n";
        const std::string& old_control = change.old_screen->control_line;
        const std::string& new_control = change.new_screen->control_line;
        // Compared as stored bytes, so two control lines that look alike once shown still get
        // their line.
        if (old_control != new_control) {
            text += "control line: " + show(old_control) + " -> " + show(new_control) + "\n";
        }
        for (const std::string& line : hunks_of(change, show)) text += line + "\n";
    }
    return text;
}

json screen_json(const vsf::ScreenPicture* screen) {
    // An added screen has no old side and a removed one no new side; null keeps the key in the
    // entry.
    if (screen == nullptr) return nullptr;
    return {{"number", screen->number},
            {"name", vsf::decode(screen->name, true)},
            {"lines", screen->rows.size()},
            {"control_line", vsf::decode(screen->control_line, true)}};
}

std::string json_report(const DiffOptions& o, const std::vector<vsf::ScreenChange>& changes) {
    // JSON text is UTF-8 in any locale.
    Show as_utf8 = [](const std::string& bytes) { return vsf::decode(bytes, true); };
    json screens = json::array();
    for (const vsf::ScreenChange& change : changes) {
        // One screen can have several kinds: one that both moved and changed gives "moved",
        // "changed", in that order.
        json kinds = json::array();
        if (change.old_screen == nullptr) kinds.push_back("added");
        if (change.new_screen == nullptr) kinds.push_back("removed");
        if (change.renamed) kinds.push_back("renamed");
        if (change.moved) kinds.push_back("moved");
        if (change.changed) kinds.push_back("changed");
        json entry = {{"kinds", kinds},
                      {"old", screen_json(change.old_screen)},
                      {"new", screen_json(change.new_screen)}};
        // The key is left out, not null, when `changed` is not set, since hunks_of needs both
        // screens.
        if (change.changed) entry["diff"] = hunks_of(change, as_utf8);
        screens.push_back(std::move(entry));
    }
    json report = {{"old", o.old_file},
                   {"new", o.new_file},
                   {"same", changes.empty()},
                   {"screens", std::move(screens)}};
    // Paths need not be UTF-8; a byte that is not becomes U+FFFD.
    return report.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace

void add_diff_command(CLI::App& app, DiffOptions& o) {
    CLI::App* diff = app.add_subcommand("diff", "Compare two VSF or screen files screen by screen");
    CLI::Option* as_json = diff->add_flag("--json", o.json, "The differences as one JSON object");
    CLI::Option* render =
        diff->add_flag("--render", o.render, "The changed screens drawn side by side, as HTML");
    // CLI11 applies an exclusion both ways, so the order of the two flags does not matter.
    render->excludes(as_json);
    // Only text_report looks at `raw`, so the flag is refused with the other two formats instead
    // of having no effect.
    diff->add_flag("--raw", o.raw,
                   "Lines with their bytes unchanged, not as the code page shows them")
        ->excludes(as_json)
        ->excludes(render);
    diff->add_option("-o,--output", o.out, "Where to write it; standard output without it");
    diff->add_option("OLD", o.old_file, "The older file")->required();
    diff->add_option("NEW", o.new_file, "The newer file")->required();
    diff->footer(
        "Screens are matched by name, unnamed ones by number; offsets and trailing blanks are\n"
        "no differences. Prints nothing for the same screens.\n"
        "Exit status: 0 the same screens, 1 differences, 2 a file that cannot be read.");
}

int run_diff(const DiffOptions& o) {
    std::string output;
    bool same = false;
    // The name an error is reported under. It moves on before the new file is opened, so a failure
    // there is not laid on the old one.
    std::string reading = o.old_file;
    try {
        vsf::File old_file(o.old_file);
        vsf::ScreenSet old_set = vsf::read_screen_set(old_file);
        reading = o.new_file;
        vsf::File new_file(o.new_file);
        vsf::ScreenSet new_set = vsf::read_screen_set(new_file);
        std::vector<vsf::ScreenChange> changes = vsf::compare_screens(old_set, new_set);
        same = changes.empty();
        if (o.render) {
            output = vsf::render_diff_html(o.old_file, o.new_file, changes);
        } else if (o.json) {
            output = json_report(o, changes);
        } else {
            output = text_report(o, changes);
        }
    } catch (const vsf::Error& error) {
        report_error(reading, error.what());
        // Status 1 means differences here, so a vsf::Error has to give 2 even when it is not a
        // ReadError.
        return status_trouble;
    }
    return deliver_reporting(o.out, output, same ? status_sound : status_problem);
}

}  // namespace vsf_command
