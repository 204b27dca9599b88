/*
 * Finds the command word among the arguments, refuses one that the application does not have, and
 * prints help. An unknown word, whether given as a command or as a help topic, is compared with
 * the known names so that the message can suggest a near one. Usage errors go to standard error
 * with a pointer to --help, while help goes to standard output.
 */
#include "command_line.h"

#include <algorithm>
#include <iostream>
#include <numeric>
#include <vector>

#include "commands.h"

namespace vsf_command {

namespace {

// Levenshtein distance with a single row. At the start of round i, row[j] is the cost of turning
// the first i - 1 characters of `a` into the first j of `b`. The round overwrites it from left to
// right, so `diagonal` saves the old value that the next column needs. "decode" to "encode" costs
// 2.
std::size_t edit_distance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), 0);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

const CLI::App* command(const CLI::App& app, const std::string& name) {
    for (const CLI::App* sub : app.get_subcommands({})) {
        if (sub->get_name() == name) return sub;
    }
    return nullptr;
}

// The first word that is not an option: where the command stands.
std::optional<std::string> first_word(int argc, char** argv) {
    // Starts at 1, as argv[0] is the program. After "--" the next argument counts even if it
    // begins with a dash.
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        if (word == "--")
            return i + 1 < argc ? std::optional<std::string>(argv[i + 1]) : std::nullopt;
        if (word.empty() || word[0] != '-') return word;
    }
    return std::nullopt;
}

}  // namespace

// The allowance depends on the word's length: one edit for up to three letters, two from four
// letters on. "chekc" is two edits from "check" and still gets the suggestion.
std::optional<std::string> nearest_command(const CLI::App& app, const std::string& word) {
    std::optional<std::string> best;
    std::size_t best_distance = 0;
    for (const CLI::App* sub : app.get_subcommands({})) {
        std::size_t distance = edit_distance(word, sub->get_name());
        // Strictly less, so of two equally near names the one listed first is kept.
        if (!best || distance < best_distance) {
            best = sub->get_name();
            best_distance = distance;
        }
    }
    // A swap of two letters counts two; more than that, or half the word, is another word.
    if (!best ||
        best_distance > std::min<std::size_t>(2, std::max<std::size_t>(1, word.size() / 2)))
        return std::nullopt;
    return best;
}

std::optional<int> refuse_unknown_command(const CLI::App& app, int argc, char** argv) {
    std::optional<std::string> word = first_word(argc, argv);
    // An empty result means there is nothing to refuse: no word was given, or it names a command.
    if (!word || command(app, *word) != nullptr) return std::nullopt;
    std::string message = "unknown command '" + *word + "'";
    if (std::optional<std::string> near = nearest_command(app, *word)) {
        message += "; did you mean '" + *near + "'?";
    }
    report_usage_error(message, "");
    return status_trouble;
}

// Unlike first_word(), this passes over words that name no command and goes on to the first that
// does.
std::string command_named_in(const CLI::App& app, int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (command(app, argv[i]) != nullptr) return argv[i];
    }
    return "";
}

void report_usage_error(const std::string& message, const std::string& command) {
    // Output already written must appear before the message when both streams go to the same
    // terminal.
    std::cout.flush();
    std::cerr << "vsf: " << message << "\nTry: vsf " << (command.empty() ? "" : command + " ")
              << "--help\n";
}

int run_help(const CLI::App& app, const std::string& topic) {
    if (topic.empty()) {
        // help() of an App whose subcommand ran would show that subcommand's.
        std::cout << app.get_formatter()->make_help(&app, "vsf", CLI::AppFormatMode::Normal);
        return status_sound;
    }
    const CLI::App* sub = command(app, topic);
    if (sub == nullptr) {
        std::string message = "help: unknown command '" + topic + "'";
        if (std::optional<std::string> near = nearest_command(app, topic)) {
            message += "; did you mean '" + *near + "'?";
        }
        report_usage_error(message, "help");
        return status_trouble;
    }
    std::cout << sub->help("vsf");
    return status_sound;
}

}  // namespace vsf_command
