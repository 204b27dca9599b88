/*
 * Finds DOS names for Linux paths, both for the command line and after a failed open.
 */
#include "converter/linux_names.h"

#include <optional>
#include <string>

#include "textio/console/console.h"
#include "textio/files/host_argument.h"

namespace converter {

using namespace textio;

Text command_line_name() {
    Text tail = command_tail();
    if (tail.empty()) return tail;
    // The lookup takes the arguments as given, because the tail is upper-cased and Linux paths are
    // case-sensitive.
    std::optional<std::string> dos_name = dos_name_for_host_path(given_command_tail().view());
    return dos_name ? Text(*dos_name) : tail;
}

void show_name_to_type(const Text& entered) {
    std::optional<std::string> dos_name = dos_name_for_host_path(entered.view());
    if (!dos_name) return;
    // Under the message's text, past its arrow.
    print_line("     " + entered + " is reached as " + Text(*dos_name));
}

}  // namespace converter
