// Canonical DOS path names: drive, full directory path and upper-case 8.3 components.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace textio {

/// A file name after normalisation, such as C:\DATA\SCREENS.TXT, as text and as its parts.
struct DosPath {
    char drive = 'C';
    /// Components below the root, each in its 8.3 shape; empty for the root itself.
    std::vector<std::string> components;
    /// Drive, colon, backslash, and the components joined by backslashes.
    std::string text;

    bool wildcard_in_last() const;
    /// The text up to and including the backslash before the last component.
    std::string_view directory_text() const;
};

/// The current directory of a drive as canonical components; nothing when the drive does not exist.
using CurrentDirectory = std::function<std::optional<std::vector<std::string>>(char drive)>;

inline constexpr std::size_t max_path_length = 129;

/// Normalises a name. Raises 68 for a device name or for a relative name on a drive that does
/// not exist, 64 for a name that breaks the naming rules. Wildcards are left for the caller.
DosPath canonical_path(std::string_view name, const CurrentDirectory& current_directory);

/// One component in its 8.3 shape (letters upper-cased, a dot inserted before a 9th character,
/// the extension cut to 3), or nothing when it breaks a naming rule.
std::optional<std::string> shape_component(std::string_view component);

bool has_wildcard(std::string_view component);

/// A character no DOS name may hold: those below 32 and " + , : ; < = > [ ] |.
bool is_reserved(char c);

/// Whether a canonical name matches a pattern of * and ?, both halves filled out to 8 and 3
/// characters as DOS compares them: * fills the rest of its half, ? also matches a missing
/// character.
bool wildcard_match(std::string_view pattern, std::string_view name);

/// KYBD:, SCRN:, CONS:, COM1:, COM2:, LPT1: to LPT3: and PIPE:, in any case.
bool is_device_name(std::string_view name);

}  // namespace textio
