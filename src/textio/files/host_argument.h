// Names as a Linux shell gives them (completion, globs, scripts): the path of an existing file,
// which the DOS reading of the same text may not reach, and the DOS name that does.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace textio {

/// How a text, taken as a Linux path, stands to the DOS reading of the same text.
struct HostArgument {
    enum class Kind {
        no_host_file,  ///< no ordinary Linux file has that path: the DOS reading holds
        dos_reading,   ///< the DOS reading reaches that very file
        dos_name,      ///< the DOS reading misses it; `dos_name` reaches it
        too_long,      ///< the DOS reading misses it, and its DOS path passes 129 characters
        unreachable,   ///< the DOS reading misses it, and no DOS name of it can be made
    };
    Kind kind = Kind::no_host_file;
    /// For dos_name: the name that reaches the file, relative when the text is (SUB\CUSTOM~1.SCR)
    /// and absolute when it is (C:\HOME\ME\CUSTOM~1.SCR).
    std::string dos_name;
};

/// Reads `text` both ways. Names are read in the letter case given; the DOS reading upper-cases
/// them as the command tail does. Never raises.
HostArgument read_host_argument(std::string_view text);

/// The DOS name to take in place of `text`, where it is the Linux path of a file that its DOS
/// reading does not reach; nothing where the DOS reading is to be used.
std::optional<std::string> dos_name_for_host_path(std::string_view text);

}  // namespace textio
