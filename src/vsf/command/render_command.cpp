/*
 * Draws the screens of one file as an HTML page, an SVG picture or plain text. run_render reads
 * the file into a screen set, cuts it down to one screen if asked, and builds the whole output in
 * memory before delivering it. Errors up to that point are reported under the input's name, later
 * ones under the output's.
 */
#include <CLI/CLI.hpp>

#include "commands.h"
#include "output.h"
#include "picture_commands.h"
#include "textio/text/strings.h"
#include "vsf/decode.h"
#include "vsf/error.h"
#include "vsf/render_html.h"
#include "vsf/render_svg.h"
#include "vsf/screen.h"
#include "vsf/screen_set.h"

namespace vsf_command {

namespace {

// The screens as lines of text, each screen under a header line: the form that git's textconv
// compares. Always UTF-8: in ASCII two different bytes could look alike, and git would then
// show no difference where there is one.
std::string text_form(const vsf::ScreenSet& set) {
    constexpr bool utf8 = true;
    std::string text;
    for (const vsf::ScreenPicture& screen : set.screens) {
        text += "== " + vsf::decode(vsf::screen_label(screen), utf8) + ": " +
                vsf::decode(screen.control_line, utf8) + "\n";
        for (const std::string& row : screen.rows) {
            text += vsf::decode(textio::without_trailing_blanks(row), utf8) + "\n";
        }
    }
    return text;
}

// Keeps only the screen asked for.
void choose_screen(vsf::ScreenSet& set, const std::string& key) {
    // find_screen works on an Index, so one is made up with just the number and name of each
    // screen, enough to look up the key.
    vsf::Index index;
    for (const vsf::ScreenPicture& s : set.screens) {
        vsf::Screen entry;
        entry.number = s.number;
        entry.fields.name = s.name;
        index.screens.push_back(entry);
    }
    const vsf::Screen* found = vsf::find_screen(index, key);
    if (found == nullptr) throw vsf::Error("no screen " + key);
    // Counts on the screens being numbered from 1 without gaps: number 3 is taken from place 2.
    // The screen is moved out first because assign then replaces the whole vector it stood in.
    vsf::ScreenPicture chosen = std::move(set.screens[static_cast<std::size_t>(found->number - 1)]);
    set.screens.assign(1, std::move(chosen));
}

}  // namespace

// Binds the options to o, which must outlive the parse, and sets no callback; the caller does
// that. The exclusion of --svg and --text works in both directions.
void add_render_command(CLI::App& app, RenderOptions& o) {
    CLI::App* render =
        app.add_subcommand("render", "Draw the screens of a VSF or screen file as a page");
    CLI::Option* svg =
        render->add_flag("--svg", o.svg, "One screen as an SVG picture instead of a page");
    render->add_flag("--text", o.text, "The screens as text, as git's textconv wants them")
        ->excludes(svg);
    render->add_option("-o,--output", o.out, "Where to write it; standard output without it");
    render->add_option("FILE", o.file, "The VSF or screen file")->required();
    render->add_option("SCREEN", o.screen, "A number from 1, or a name in any letter case");
    render->footer(
        "Writes one HTML page with an index and every screen on the 80 x 25 grid; with SCREEN,\n"
        "that screen alone. --svg needs SCREEN.\n"
        "Exit status: 0 written, 2 a file that cannot be read or written.");
}

int run_render(const RenderOptions& o) {
    std::string output;
    try {
        vsf::File file(o.file);
        vsf::ScreenSet set = vsf::read_screen_set(file);
        // The parser does not enforce this. As the file is read first, an unreadable file is
        // reported ahead of a missing SCREEN.
        if (o.svg && o.screen.empty()) throw vsf::Error("--svg draws one screen: name it");
        if (!o.screen.empty()) choose_screen(set, o.screen);
        if (o.svg) {
            // front() is there: --svg without a screen has thrown above, and choose_screen leaves
            // exactly one.
            output = vsf::render_svg(o.file, set.screens.front());
        } else if (o.text) {
            output = text_form(set);
        } else {
            output = vsf::render_html(o.file, set);
        }
    } catch (const vsf::Error& error) {
        report_error(o.file, error.what());
        return status_trouble;
    }
    return deliver_reporting(o.out, output, status_sound);
}

}  // namespace vsf_command
