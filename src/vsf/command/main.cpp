// vsf: reads, checks, shows and takes apart the VSF files that velpanel writes.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <iostream>

#include "checked_output.h"
#include "command_line.h"
#include "commands.h"
#include "lint_help.h"
#include "picture_commands.h"
#include "vsf/version.h"

namespace {

using namespace vsf_command;

// One set of values for all the commands. CLI11 keeps references to these fields and fills them
// while parsing, so the object must outlive app.parse. Several commands share a field (json serves
// list, check and lint), which works because one run carries out one command.
struct Arguments {
    std::vector<std::string> files;
    std::string file;
    std::string screen;
    // Stays empty when no output was named, which is not the same as an empty name.
    std::optional<std::string> out;
    std::string topic;
    bool json = false;
    bool raw = false;
    bool strict = false;
    bool verbose = false;
    bool force = false;
    // The default does not pass through the check of --format, so it has to be one of the names
    // allowed there.
    std::string format = "text";
    std::vector<std::string> ignore;
    std::vector<std::string> only;
    bool all = false;
    bool fix = false;
    bool fix_diff = false;  ///< lint --fix --diff
    vsf_command::RenderOptions render;
    vsf_command::DiffOptions diff;
};

// The lint options taken apart and checked, then the lint run.
int lint_command(const Arguments& a) {
    using namespace vsf_command;
    LintChoice choice;
    // --json wins over any --format, so --json --format=gcc gives JSON. Whatever is neither json
    // nor gcc falls to text; the check on the option has let through only the three names.
    choice.format = a.json || a.format == "json" ? LintFormat::json
                    : a.format == "gcc"          ? LintFormat::gcc
                                                 : LintFormat::text;
    choice.strict = a.strict;
    choice.all = a.all;
    // One loop serves both lists, each pair tying the names given to the codes they become. The
    // pairs hold pointers, so parse_codes fills choice itself and not a copy. The first unknown
    // name ends the command before run_lint is called.
    for (const auto& [names, codes] :
         {std::pair{&a.ignore, &choice.ignore}, std::pair{&a.only, &choice.only}}) {
        for (const std::string& name : *names) {
            std::string bad;
            if (!parse_codes(name, *codes, bad)) {
                report_error(bad, "no such code (vsf help lint lists them)");
                return status_trouble;
            }
        }
    }
    // Tests the format settled above and not a.json, so --json and --format=json are refused
    // alike.
    if (a.fix && choice.format == LintFormat::json) {
        report_error("--fix", "prints its findings in the text or gcc form, not as JSON");
        return status_trouble;
    }
    // Without --fix there is no change to show, so a lone --diff is refused rather than passed
    // over.
    if (a.fix_diff && !a.fix) {
        report_error("--diff", "goes with --fix");
        return status_trouble;
    }
    return run_lint(a.files, choice, a.fix, a.fix_diff);
}

// Each command with its options and what it runs; `status` takes the command's exit status.
void add_commands(CLI::App& app, Arguments& a, int& status) {
    // Nothing runs yet: the callbacks fire inside app.parse, after this function has returned.
    // They capture by reference, which holds because app, a and status belong to run and outlive
    // the parse. A new command has to set status in its callback, or the run ends with the value
    // status began with.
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
    // When --format is repeated the last one counts, where CLI11 would otherwise refuse the
    // second. The check turns any other name into a usage error during the parse.
    lint->add_option("--format", a.format, "text (with the line and a caret), gcc or json")
        ->check(CLI::IsMember({"text", "gcc", "json"}))
        ->take_last();
    lint->add_flag("--json", a.json, "The findings as one JSON array: --format=json");
    lint->add_flag("--strict", a.strict, "Printed warnings fail a file too");
    // The delimiter splits VSF209,VSF201 into two entries, so lint_command sees one name at a
    // time.
    lint->add_option("--ignore", a.ignore, "Codes not to print: VSF209,VSF201")->delimiter(',');
    lint->add_option("--only", a.only, "The only codes to print")->delimiter(',');
    lint->add_flag("--all", a.all, "Every repeat of a finding, none collapsed");
    lint->add_flag("--fix", a.fix, "Mend each file in place where lint can");
    lint->add_flag("--diff", a.fix_diff, "With --fix: print the change as a diff instead");
    lint->add_option("FILE", a.files, "The screen files; - reads standard input")->required();
    // Built at every start of vsf, whichever command is run, because the footer is handed over as
    // a finished string.
    lint->footer(vsf_command::lint_help());
    lint->callback([&] { status = lint_command(a); });

    CLI::App* decode =
        app.add_subcommand("decode", "Write a screen file as UTF-8 text, for an editor");
    decode->add_option("FILE", a.file, "The screen file or VSF file")->required();
    decode->add_option("-o", a.out, "Where to write it; standard output without it");
    decode->callback([&] { status = run_decode(a.file, a.out); });
    decode->footer(
        "Every byte becomes the character the DOS console shows for it (code page 437),\n"
        "the bytes below 32 too (NUL as \u2400); CR LF line ends stay. vsf encode turns\n"
        "the text back into the same bytes.");

    CLI::App* encode =
        app.add_subcommand("encode", "Write UTF-8 text as a screen file in code page 437");
    encode->add_option("FILE", a.file, "The UTF-8 text")->required();
    encode->add_option("-o", a.out, "Where to write it; standard output without it");
    encode->callback([&] { status = run_encode(a.file, a.out); });
    encode->footer(
        "Each character becomes its code page 437 byte, the glyphs of the bytes below 32\n"
        "too; lines may end in CR LF or LF, and every line of the result ends in CR LF.\n"
        "A character without a byte is an error with its line and column (U+20AC \u20ac at\n"
        "3:17 has no code page 437 byte), status 1, and nothing is written. OUT is\n"
        "written whole or not at all, and may be FILE itself.");

    CLI::App* dosname =
        app.add_subcommand("dosname", "Print the DOS name velpanel reaches a path by");
    dosname->add_option("PATH", a.files, "Linux paths of existing files")->required();
    dosname->footer("Give velpanel that name, quoted: velpanel 'C:\\HOME\\ME\\MENU.SCR'");
    dosname->callback([&] { status = run_dosname(a.files); });

    // add_render_command and add_diff_command set up options but no callback. get_subcommand finds
    // the command by its name and throws when there is none, so each has to be added before its
    // callback is set, and under the same name.
    vsf_command::add_render_command(app, a.render);
    app.get_subcommand("render")->callback([&] { status = run_render(a.render); });
    vsf_command::add_diff_command(app, a.diff);
    app.get_subcommand("diff")->callback([&] { status = run_diff(a.diff); });

    CLI::App* help = app.add_subcommand("help", "List the commands, or explain one");
    help->add_option("COMMAND", a.topic, "The command to explain");
    help->footer("vsf help lists the commands; vsf help COMMAND is vsf COMMAND --help.");
    // app is read only when the callback runs, so run_help sees every command, whatever the order
    // they were added in.
    help->callback([&] { status = run_help(app, a.topic); });
}

// Sets up the parser, lets the callback of the chosen command run within the parse, and returns
// the exit status for main, which may still replace it when standard output fails.
int run(int argc, char** argv) {
    CLI::App app("Reads, checks, shows and takes apart VSF files.", "vsf");
    app.set_version_flag("--version", std::string("vsf ") + VSF_VERSION_STRING);
    app.require_subcommand(1);
    Arguments arguments;
    // Holds until a callback overwrites it, so a run in which no command set it cannot pass for a
    // success.
    int status = status_trouble;
    add_commands(app, arguments, status);
    // Comes after add_commands, since it needs the commands known to app, and before the parse, so
    // that its refusal takes the place of the parser's own message.
    if (std::optional<int> refused = refuse_unknown_command(app, argc, argv)) return *refused;
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& done) {
        // CLI::Success, thrown for --help and --version, is itself a ParseError and so has to be
        // caught first. app.exit prints the text asked for and gives 0.
        return app.exit(done);
    } catch (const CLI::ParseError& error) {
        // app.exit would return CLI11's own error numbers, from 100 up; a usage error is to end
        // with status_trouble like other trouble.
        report_usage_error(error.what(), command_named_in(app, argc, argv));
        return status_trouble;
    }
    return status;
}

}  // namespace

// Puts a checked buffer under std::cout for the whole run, so that a failed write, on a full disk
// for instance, turns the exit status into status_trouble even when the command itself went well.
int main(int argc, char** argv) {
    Output out(STDOUT_FILENO);
    // The commands go on writing to std::cout as usual. The old buffer is kept because out ends
    // with main, while std::cout lives on and is flushed once more at exit.
    std::streambuf* plain = std::cout.rdbuf(&out);
    int status = run(argc, argv);
    std::cout.flush();
    // A standard output never written to is left alone: it holds nothing to check, and it may
    // not be open at all.
    int error = out.flush();
    // Closing can bring up an error that the writes did not show, as on a network file system, so
    // its result counts too, unless an earlier error is already known.
    if (error == 0 && out.written()) error = out.close();
    // Done ahead of both returns, so that std::cout is never left pointing at a buffer that is
    // gone.
    std::cout.rdbuf(plain);
    if (error != 0) {
        std::cerr << "vsf: " << write_error_message(error) << '\n';
        return status_trouble;
    }
    return status;
}
