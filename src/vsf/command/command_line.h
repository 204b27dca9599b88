// What vsf says of a command line it cannot take: an unknown command with the nearest known
// one, a usage error with the help of the command it belongs to; and `vsf help`.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

namespace vsf_command {

/// The known command nearest to `word` by edit distance, when one is near enough to be meant.
std::optional<std::string> nearest_command(const CLI::App& app, const std::string& word);

/// The status of a refused command line whose command is unknown ("unknown command 'lsit';
/// did you mean 'list'?"), after saying so; nothing when the command is known or none is given.
std::optional<int> refuse_unknown_command(const CLI::App& app, int argc, char** argv);

/// The command the line names, the first word that is one; empty when none.
std::string command_named_in(const CLI::App& app, int argc, char** argv);

/// "vsf: MESSAGE" and "Try: vsf COMMAND --help" on standard error.
void report_usage_error(const std::string& message, const std::string& command);

/// `vsf help`: the commands; `vsf help COMMAND`: that command's help.
int run_help(const CLI::App& app, const std::string& topic);

}  // namespace vsf_command
