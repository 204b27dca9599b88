// The DOS names of the entries of one host directory: every entry has exactly one, and no two
// entries share one.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "textio/files/name_list.h"

namespace textio {

/// Canonical name to host name for every entry of a directory, given its host names.
///
/// 1. Host names equal but for letter case are one DOS name, which the exact upper-case
///    spelling takes, else the first in byte order; the others get generated names (4).
/// 2. A host name that, upper-cased, is already a valid DOS name keeps it: menu.scr is MENU.SCR.
/// 3. A host name whose 8.3 shaping changes it keeps the shaped form only when no other entry
///    has that DOS name or shapes to it: documents alone is DOCUMENT.S. Where several would
///    share it, each gets a generated name and the shaped form reaches nothing.
/// 4. Every other entry gets a generated name BASE~N.EXT (see generated_name): the base is the
///    part before the last dot, the extension the part after it, both without leading dots
///    and blanks, letters upper-cased, other dots dropped, characters no DOS name holds turned
///    into _, the base cut to six characters (fewer from ~10 on, so the whole stays within
///    eight) and the extension to three. N counts up from 1 among the host names that give
///    the same BASE and EXT, in byte order, skipping any name another entry already has.
std::map<std::string, std::string> dos_names(const std::vector<std::string>& host_names);

/// The DOS name dos_names gives `host_name` among `host_names`; nothing when it is not one of
/// them. An entry that keeps its own or its shaped name, with no other entry that could contest
/// it (the same name in another letter case, another entry of the same shaped form), is named
/// without the whole table: the working directory's parents are named at every start.
std::optional<std::string> dos_name_in(const std::vector<std::string>& host_names,
                                       const std::string& host_name);

/// The host name to which dos_names gives `dos_name` among `host_names`; nothing when none has
/// it. A name without ~ that one entry alone shapes to is that entry's, found without the whole
/// table: most names of a lookup are such.
std::optional<std::string> host_name_of(const NameList& host_names, const std::string& dos_name);

/// The generated name of a host name with its number: release-2024.final, 1 is RELEAS~1.FIN.
std::string generated_name(std::string_view host_name, int number);

}  // namespace textio
