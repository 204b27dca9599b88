#include "textio/files/dos_names.h"

#include <algorithm>
#include <optional>
#include <set>

#include "textio/files/dos_path.h"
#include "textio/text/strings.h"

namespace textio {

namespace {

constexpr std::size_t generated_base_width = 6;
constexpr std::size_t generated_name_width = 8;
constexpr std::size_t extension_width = 3;

bool continues_character(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// The bytes of the UTF-8 character that a lead byte starts; 0 for a byte that starts none.
std::size_t character_length(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// Where the UTF-8 character that holds byte `at` starts: `at` itself unless the byte continues a
// whole character begun before it. Names need not be UTF-8; other bytes stand for themselves.
std::size_t character_start(std::string_view text, std::size_t at) {
    if (at >= text.size() || !continues_character(static_cast<unsigned char>(text[at]))) return at;
    std::size_t lead = at;
    while (lead > 0 && at - lead < 3 && continues_character(static_cast<unsigned char>(text[lead])))
        --lead;
    std::size_t length = character_length(static_cast<unsigned char>(text[lead]));
    if (length == 0 || lead + length <= at || lead + length > text.size()) return at;
    for (std::size_t i = lead + 1; i < lead + length; ++i) {
        if (!continues_character(static_cast<unsigned char>(text[i]))) return at;
    }
    return lead;
}

bool cuts_character(std::string_view text, std::size_t at) {
    return character_start(text, at) != at;
}

// Whether the 8.3 shaping of a host name cuts a character apart: where it inserts the dot
// before a ninth character, or where it ends a longer extension.
bool shaping_cuts_character(std::string_view host_name) {
    std::size_t dot = host_name.find('.');
    if (dot == std::string_view::npos)
        return cuts_character(host_name, 8) || cuts_character(host_name, 11);
    return cuts_character(host_name, dot + 4);
}

// The host name's own DOS name (2) or its shaped form (3); nothing when shaping refuses it.
// Wildcards and backslashes pass the shaping rule but could never be typed to reach the entry,
// and a form that holds half a character would name the target with bytes that are no text.
std::optional<std::string> shaped_name(std::string_view host_name) {
    if (host_name.find_first_of("*?\\") != std::string_view::npos) return std::nullopt;
    if (shaping_cuts_character(host_name)) return std::nullopt;
    return shape_component(host_name);
}

// Up to `width` characters of `part` as a generated name holds them.
std::string usable_characters(std::string_view part, std::size_t width) {
    std::string kept;
    for (std::size_t i = 0; i < part.size(); ++i) {
        if (kept.size() == width) {
            // Never half a character: bytes of 128 up are kept as they are, so the character's
            // first bytes are the last ones kept.
            kept.resize(kept.size() - (i - character_start(part, i)));
            break;
        }
        char c = part[i];
        if (c == ' ' || c == '.') continue;
        bool unusable = is_reserved(c) || c == '*' || c == '?' || c == '\\' || c == '/';
        kept += unusable ? '_' : upper_case(c);
    }
    return kept;
}

struct GeneratedParts {
    std::string base;
    std::string extension;
};

GeneratedParts generated_parts(std::string_view host_name) {
    std::size_t first = host_name.find_first_not_of('.');
    std::string_view name = first == std::string_view::npos ? "" : host_name.substr(first);
    std::size_t dot = name.rfind('.');
    std::string_view stem = name.substr(0, dot);
    std::string_view extension = dot == std::string_view::npos ? "" : name.substr(dot + 1);
    GeneratedParts parts{usable_characters(stem, generated_base_width),
                         usable_characters(extension, extension_width)};
    // A name of dots and blanks alone still needs a base.
    if (parts.base.empty()) parts.base = "_";
    return parts;
}

std::string compose(const GeneratedParts& parts, int number) {
    std::string suffix = "~" + std::to_string(number);
    std::size_t room =
        generated_name_width > suffix.size() ? generated_name_width - suffix.size() : 0;
    std::string name = parts.base.substr(0, character_start(parts.base, room)) + suffix;
    if (!parts.extension.empty()) name += "." + parts.extension;
    return name;
}

/// The names being handed out for one directory.
class Naming {
  public:
    bool taken(const std::string& dos_name) const { return names_.count(dos_name) != 0; }
    void give(const std::string& dos_name, const std::string& host_name) {
        names_.emplace(dos_name, host_name);
    }
    void generate_later(const std::string& host_name) { pending_.insert(host_name); }

    // Rule 4, in byte order of the host names so that the same listing gives the same names.
    std::map<std::string, std::string> finish() {
        std::map<std::string, int> next_number;
        for (const std::string& host_name : pending_) {
            GeneratedParts parts = generated_parts(host_name);
            int& number =
                next_number.try_emplace(parts.base + "." + parts.extension, 1).first->second;
            while (taken(compose(parts, number))) ++number;
            give(compose(parts, number++), host_name);
        }
        return std::move(names_);
    }

  private:
    std::map<std::string, std::string> names_;
    std::set<std::string> pending_;
};

// Rule 1: one host name for each upper-case spelling; the others wait for generated names.
// The exact upper-case spelling wins, else the first in byte order: the names arrive sorted, so
// the first one stays unless an exact spelling follows.
std::map<std::string, std::string> one_for_each_case(const std::vector<std::string>& sorted,
                                                     Naming& naming) {
    std::map<std::string, std::string> by_upper_case;
    for (const std::string& host_name : sorted) {
        auto [entry, inserted] = by_upper_case.try_emplace(upper_case(host_name), host_name);
        if (inserted) continue;
        if (host_name == entry->first) {
            naming.generate_later(entry->second);
            entry->second = host_name;
        } else {
            naming.generate_later(host_name);
        }
    }
    return by_upper_case;
}

// Rules 2 and 3: the entries' own names first, so that a shaped form never takes one.
void give_own_and_shaped(const std::map<std::string, std::string>& by_upper_case, Naming& naming) {
    std::map<std::string, std::vector<std::string>> shaped;
    for (const auto& [upper_name, host_name] : by_upper_case) {
        std::optional<std::string> name = shaped_name(host_name);
        if (!name) {
            naming.generate_later(host_name);
        } else if (*name == upper_name) {
            naming.give(*name, host_name);
        } else {
            shaped[*name].push_back(host_name);
        }
    }
    for (const auto& [name, owners] : shaped) {
        if (owners.size() == 1 && !naming.taken(name)) {
            naming.give(name, owners.front());
            continue;
        }
        for (const std::string& owner : owners) naming.generate_later(owner);
    }
}

// Whether a host name begins with this base, upper-cased: the shaping keeps a name's first
// characters, upper-cased, as its form's base (up to eight, up to the first dot). A test this
// cheap sets aside nearly every other entry of a large directory before any shaping.
bool may_shape_to(std::string_view host_name, std::string_view base) {
    if (host_name.size() < base.size()) return false;
    const char* c = host_name.data();
    for (char wanted : base) {
        if (upper_case(*c++) != wanted) return false;
    }
    return true;
}

// The entries whose own or shaped name is `name`; the search stops at the second one. For a
// table of names or a listing.
template <typename Names>
std::vector<std::string_view> entries_shaping_to(const Names& host_names, std::string_view name) {
    std::string_view base = name.substr(0, name.find('.'));
    std::vector<std::string_view> found;
    for (std::string_view host_name : host_names) {
        if (may_shape_to(host_name, base) && shaped_name(host_name) == name) {
            found.push_back(host_name);
            if (found.size() == 2) break;
        }
    }
    return found;
}

// Rules 2 and 3 for an entry no other can contest: no other entry of the same shaped form. The
// same name in another letter case is one (rule 1 then picks one spelling); otherwise rule 3
// would give none of them that form, or refuse it as another entry's own name. Nothing where
// one could, or where the entry has no shaped form.
std::optional<std::string> uncontested_name(const std::vector<std::string>& host_names,
                                            const std::string& host_name) {
    std::optional<std::string> shaped = shaped_name(host_name);
    if (!shaped || entries_shaping_to(host_names, *shaped).size() != 1) return std::nullopt;
    return shaped;
}

}  // namespace

std::optional<std::string> dos_name_in(const std::vector<std::string>& host_names,
                                       const std::string& host_name) {
    if (std::ranges::find(host_names, host_name) == host_names.end()) return std::nullopt;
    if (std::optional<std::string> name = uncontested_name(host_names, host_name)) return name;
    for (auto& [dos_name, host] : dos_names(host_names)) {
        if (host == host_name) return dos_name;
    }
    return std::nullopt;
}

std::optional<std::string> host_name_of(const NameList& host_names, const std::string& dos_name) {
    // Generated names hold a ~; every other DOS name is an entry's own or shaped name.
    if (dos_name.find('~') == std::string::npos) {
        std::vector<std::string_view> owners = entries_shaping_to(host_names, dos_name);
        if (owners.empty()) return std::nullopt;
        if (owners.size() == 1) return std::string(owners.front());
    }
    std::map<std::string, std::string> table = dos_names(host_names.strings());
    auto entry = table.find(dos_name);
    if (entry == table.end()) return std::nullopt;
    return std::move(entry->second);
}

std::string generated_name(std::string_view host_name, int number) {
    return compose(generated_parts(host_name), number);
}

std::map<std::string, std::string> dos_names(const std::vector<std::string>& host_names) {
    std::vector<std::string> sorted = host_names;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    Naming naming;
    give_own_and_shaped(one_for_each_case(sorted, naming), naming);
    return naming.finish();
}

}  // namespace textio
