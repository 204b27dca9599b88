// vsf: reads, checks, shows and takes apart the VSF files that velpanel writes.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <iostream>

#include "checked_output.h"
#include "command_line.h"
#include "commands.h"
#include "lint_help.h"
#include "picture_commands.h"
#include "vsf/version.h"

namespace {

using namespace vsf_command;

struct Arguments {
    std::vector<std::string> files;
    std::string file;
    std::string screen;
    std::optional<std::string> out;
    std::string topic;
    bool json = false;
    bool raw = false;
    bool strict = false;
    bool verbose = false;
    bool force = false;
    vsf_command::RenderOptions render;
    vsf_command::DiffOptions diff;
};

// Each command with its options and what it runs; `status` takes the command's exit status.
void add_commands(CLI::App& app, Arguments& a, int& status) {
    CLI::App* list = app.add_subcommand("list", "Print the index of a VSF file");
    list->add_flag("--json", a.json, "One JSON object instead of a table");
    list->add_option("FILE", a.file, "The VSF file")->required();
    list->callback([&] { status = run_list(a.file, a.json); });

    CLI::App* check = app.add_subcommand("check", "Report every problem of VSF files");
    check->add_flag("-v,--verbose", a.verbose, "Say FILE: OK of each sound file");
    check->add_flag("--json", a.json, "The problems as one JSON array");
    check->add_option("FILE", a.files, "The VSF files; - reads standard input")->required();
    check->footer(
        "Prints nothing for a sound file and FILE:LINE: message for each problem.\n"
        "Exit status: 0 all sound, 1 a problem found, 2 a file that cannot be read.");
    check->callback([&] { status = run_check(a.files, a.verbose, a.json); });

    CLI::App* show = app.add_subcommand("show", "Print one screen of a VSF file");
    show->add_flag("--raw", a.raw,
                   "Write the bytes as stored, line terminators included, not as the DOS code "
                   "page shows them");
    show->add_option("FILE", a.file, "The VSF file")->required();
    show->add_option("SCREEN", a.screen, "A number from 1, or a name in any letter case")
        ->required();
    show->callback([&] { status = run_show(a.file, a.screen, a.raw); });

    CLI::App* extract = app.add_subcommand("extract", "Write the screen file of a VSF file");
    extract->add_flag("--force", a.force, "Write what can be saved of a damaged file");
    extract->add_option("FILE", a.file, "The VSF file")->required();
    extract->add_option("OUT", a.out, "Where to write it; standard output without it or with -");
    extract->footer(
        "OUT is replaced only once the whole screen file is written. A damaged file\n"
        "(one that check finds problems in) is not extracted without --force.");
    extract->callback([&] { status = run_extract(a.file, a.out, a.force); });

    CLI::App* lint =
        app.add_subcommand("lint", "Report every problem of screen files before converting");
    lint->add_flag("--json", a.json, "The findings as one JSON array");
    lint->add_flag("--strict", a.strict, "Warnings fail a file too");
    lint->add_option("FILE", a.files, "The screen files; - reads standard input")->required();
    lint->footer(lint_findings);
    lint->callback([&] { status = run_lint(a.files, a.json, a.strict); });

    CLI::App* dosname =
        app.add_subcommand("dosname", "Print the DOS name velpanel reaches a path by");
    dosname->add_option("PATH", a.files, "Linux paths of existing files")->required();
    dosname->footer("Give velpanel that name, quoted: velpanel 'C:\\HOME\\ME\\MENU.SCR'");
    dosname->callback([&] { status = run_dosname(a.files); });

    vsf_command::add_render_command(app, a.render);
    app.get_subcommand("render")->callback([&] { status = run_render(a.render); });
    vsf_command::add_diff_command(app, a.diff);
    app.get_subcommand("diff")->callback([&] { status = run_diff(a.diff); });

    CLI::App* help = app.add_subcommand("help", "List the commands, or explain one");
    help->add_option("COMMAND", a.topic, "The command to explain");
    help->footer("vsf help lists the commands; vsf help COMMAND is vsf COMMAND --help.");
    help->callback([&] { status = run_help(app, a.topic); });
}

int run(int argc, char** argv) {
    CLI::App app("Reads, checks, shows and takes apart VSF files.", "vsf");
    app.set_version_flag("--version", std::string("vsf ") + VSF_VERSION_STRING);
    app.require_subcommand(1);
    Arguments arguments;
    int status = status_trouble;
    add_commands(app, arguments, status);
    if (std::optional<int> refused = refuse_unknown_command(app, argc, argv)) return *refused;
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& done) {
        return app.exit(done);
    } catch (const CLI::ParseError& error) {
        report_usage_error(error.what(), command_named_in(app, argc, argv));
        return status_trouble;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    Output out(STDOUT_FILENO);
    std::streambuf* plain = std::cout.rdbuf(&out);
    int status = run(argc, argv);
    std::cout.flush();
    // A standard output never written to is left alone: it holds nothing to check, and it may
    // not be open at all.
    int error = out.flush();
    if (error == 0 && out.written()) error = out.close();
    std::cout.rdbuf(plain);
    if (error != 0) {
        std::cerr << "vsf: " << write_error_message(error) << '\n';
        return status_trouble;
    }
    return status;
}
