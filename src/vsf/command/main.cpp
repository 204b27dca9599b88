// vsf: reads, checks, shows and takes apart the VSF files that velpanel writes.
#include <CLI/CLI.hpp>
#include <iostream>

#include "commands.h"
#include "lint_help.h"
#include "picture_commands.h"

namespace {

constexpr const char* version = "vsf 1.01";

struct Arguments {
    std::vector<std::string> files;
    std::string file;
    std::string screen;
    std::optional<std::string> out;
    std::string topic;
    bool json = false;
    bool raw = false;
    bool strict = false;
    vsf_command::RenderOptions render;
    vsf_command::DiffOptions diff;
};

void add_commands(CLI::App& app, Arguments& a) {
    CLI::App* list = app.add_subcommand("list", "Print the index of a VSF file");
    list->add_flag("--json", a.json, "One JSON object instead of a table");
    list->add_option("FILE", a.file, "The VSF file")->required();

    CLI::App* check = app.add_subcommand("check", "Report every problem of VSF files");
    check->add_option("FILE", a.files, "The VSF files")->required();
    check->footer(
        "Prints nothing for a sound file and FILE:LINE: message for each problem.\n"
        "Exit status: 0 all sound, 1 a problem found, 2 a file that cannot be read.");

    CLI::App* show = app.add_subcommand("show", "Print one screen of a VSF file");
    show->add_flag("--raw", a.raw,
                   "Write the bytes unchanged, not as the DOS code page shows them");
    show->add_option("FILE", a.file, "The VSF file")->required();
    show->add_option("SCREEN", a.screen, "A number from 1, or a name in any letter case")
        ->required();

    CLI::App* extract = app.add_subcommand("extract", "Write the screen file of a VSF file");
    extract->add_option("FILE", a.file, "The VSF file")->required();
    extract->add_option("OUT", a.out, "Where to write it; standard output without it");

    CLI::App* lint =
        app.add_subcommand("lint", "Report every problem of screen files before converting");
    lint->add_flag("--json", a.json, "The findings as one JSON array");
    lint->add_flag("--strict", a.strict, "Warnings fail a file too");
    lint->add_option("FILE", a.files, "The screen files")->required();
    lint->footer(vsf_command::lint_findings);

    CLI::App* dosname =
        app.add_subcommand("dosname", "Print the DOS name velpanel reaches a path by");
    dosname->add_option("PATH", a.files, "Linux paths of existing files")->required();
    dosname->footer("Give velpanel that name: velpanel C:\\HOME\\ME\\MENU.SCR");

    vsf_command::add_render_command(app, a.render);
    vsf_command::add_diff_command(app, a.diff);

    CLI::App* help = app.add_subcommand("help", "Explain a command");
    help->add_option("COMMAND", a.topic, "The command")->required();
}

int dispatch(CLI::App& app, const Arguments& a) {
    using namespace vsf_command;
    CLI::App* chosen = app.get_subcommands().front();
    const std::string& name = chosen->get_name();
    if (name == "list") return run_list(a.file, a.json);
    if (name == "check") return run_check(a.files);
    if (name == "show") return run_show(a.file, a.screen, a.raw);
    if (name == "extract") return run_extract(a.file, a.out);
    if (name == "dosname") return run_dosname(a.files);
    if (name == "lint") return run_lint(a.files, a.json, a.strict);
    if (name == "render") return run_render(a.render);
    if (name == "diff") return run_diff(a.diff);
    CLI::App* topic = nullptr;
    try {
        topic = app.get_subcommand(a.topic);
    } catch (const CLI::OptionNotFound&) {
    }
    if (topic == nullptr || topic->get_name() == "help") {
        report_error(a.topic, "no such command");
        return status_trouble;
    }
    std::cout << topic->help("vsf");
    return status_sound;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app("Reads, checks, shows and takes apart VSF files.", "vsf");
    app.set_version_flag("--version", version);
    app.require_subcommand(1);
    Arguments arguments;
    add_commands(app, arguments);
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& done) {
        return app.exit(done);
    } catch (const CLI::ParseError& error) {
        std::cerr << "vsf: " << error.what() << "\nTry: vsf --help\n";
        return vsf_command::status_trouble;
    }
    return dispatch(app, arguments);
}
