#include "vsf/screen_diff.h"

#include <algorithm>
#include <map>
#include <optional>

#include "textio/text/strings.h"
#include "vsf/wording.h"

namespace vsf {

namespace {

using Screens = std::vector<ScreenPicture>;

// For each new screen, the old screen it is matched with.
using Matches = std::vector<std::optional<std::size_t>>;

// Compared where the rows lie: this runs for every pair of screens that are left unmatched.
bool same_rows(const ScreenPicture& a, const ScreenPicture& b) {
    return std::equal(a.rows.begin(), a.rows.end(), b.rows.begin(), b.rows.end(),
                      [](const std::string& x, const std::string& y) {
                          return textio::without_trailing_blanks(x) ==
                                 textio::without_trailing_blanks(y);
                      });
}

// The k-th screen of a name in one file meets the k-th of that name in the other; unnamed
// screens meet the unnamed screen of the same number.
Matches match_by_name(const Screens& old_screens, const Screens& new_screens) {
    Matches matches(new_screens.size());
    std::map<std::string, std::vector<std::size_t>> old_by_name;
    for (std::size_t i = 0; i < old_screens.size(); ++i) {
        if (!old_screens[i].name.empty()) old_by_name[old_screens[i].name].push_back(i);
    }
    std::map<std::string, std::size_t> taken;
    for (std::size_t j = 0; j < new_screens.size(); ++j) {
        const std::string& name = new_screens[j].name;
        if (name.empty()) {
            if (j < old_screens.size() && old_screens[j].name.empty()) matches[j] = j;
            continue;
        }
        auto found = old_by_name.find(name);
        std::size_t& next = taken[name];
        if (found != old_by_name.end() && next < found->second.size()) {
            matches[j] = found->second[next++];
        }
    }
    return matches;
}

// A screen left over on both sides with the same lines was renamed, or, unnamed, only has
// another number.
std::vector<bool> match_renamed(const Screens& old_screens, const Screens& new_screens,
                                Matches& matches) {
    std::vector<bool> old_taken(old_screens.size(), false);
    for (const auto& m : matches) {
        if (m) old_taken[*m] = true;
    }
    std::vector<bool> renamed(new_screens.size(), false);
    for (std::size_t j = 0; j < new_screens.size(); ++j) {
        if (matches[j]) continue;
        for (std::size_t i = 0; i < old_screens.size(); ++i) {
            if (!old_taken[i] && same_rows(old_screens[i], new_screens[j])) {
                matches[j] = i;
                old_taken[i] = true;
                renamed[j] = old_screens[i].name != new_screens[j].name;
                break;
            }
        }
    }
    return renamed;
}

// The matched screens that keep their order are a longest increasing run of old positions
// taken in the new order; the others moved.
std::vector<bool> find_moved(const Matches& matches) {
    std::vector<std::size_t> matched;  // new positions of the matched screens
    for (std::size_t j = 0; j < matches.size(); ++j) {
        if (matches[j]) matched.push_back(j);
    }
    std::vector<std::size_t> tails;  // index into `matched` of the smallest tail of each length
    std::vector<long> before(matched.size(), -1);
    for (std::size_t p = 0; p < matched.size(); ++p) {
        std::size_t old_position = *matches[matched[p]];
        auto at = std::lower_bound(
            tails.begin(), tails.end(), old_position,
            [&](std::size_t q, std::size_t value) { return *matches[matched[q]] < value; });
        if (at != tails.begin()) before[p] = static_cast<long>(*(at - 1));
        if (at == tails.end()) {
            tails.push_back(p);
        } else {
            *at = p;
        }
    }
    std::vector<bool> moved(matches.size(), false);
    for (std::size_t j : matched) moved[j] = true;
    for (long p = tails.empty() ? -1 : static_cast<long>(tails.back()); p >= 0;
         p = before[static_cast<std::size_t>(p)]) {
        moved[matched[static_cast<std::size_t>(p)]] = false;
    }
    return moved;
}

}  // namespace

std::vector<std::string> carried_rows(const ScreenPicture& screen) {
    std::vector<std::string> rows;
    rows.reserve(screen.rows.size());
    for (const std::string& row : screen.rows)
        rows.emplace_back(textio::without_trailing_blanks(row));
    return rows;
}

std::vector<std::string> change_facts(const ScreenChange& change) {
    auto size = [](const ScreenPicture& s) {
        return screen_label(s) + ", " + counted(static_cast<std::int64_t>(s.rows.size()), "line");
    };
    if (change.old_screen == nullptr) return {"added: " + size(*change.new_screen)};
    if (change.new_screen == nullptr) return {"removed: " + size(*change.old_screen)};
    std::string both = screen_label(*change.old_screen) + " -> " + screen_label(*change.new_screen);
    std::vector<std::string> facts;
    if (change.renamed) facts.push_back("renamed: " + both);
    if (change.moved) facts.push_back("moved: " + both);
    if (change.changed) facts.push_back("changed: " + both);
    return facts;
}

std::vector<ScreenChange> compare_screens(const ScreenSet& old_set, const ScreenSet& new_set) {
    const Screens& old_screens = old_set.screens;
    const Screens& new_screens = new_set.screens;
    Matches matches = match_by_name(old_screens, new_screens);
    std::vector<bool> renamed = match_renamed(old_screens, new_screens, matches);
    std::vector<bool> moved = find_moved(matches);

    std::vector<bool> old_matched(old_screens.size(), false);
    for (const auto& m : matches) {
        if (m) old_matched[*m] = true;
    }
    std::vector<ScreenChange> changes;
    for (std::size_t i = 0; i < old_screens.size(); ++i) {
        if (!old_matched[i]) changes.push_back({&old_screens[i], nullptr});
    }
    for (std::size_t j = 0; j < new_screens.size(); ++j) {
        ScreenChange change{nullptr, &new_screens[j]};
        if (matches[j]) {
            const ScreenPicture& old_screen = old_screens[*matches[j]];
            change.old_screen = &old_screen;
            change.renamed = renamed[j];
            change.moved = moved[j];
            // A rename changes the name in the control line; the rest of it must stay.
            std::string old_control = old_screen.control_line;
            if (change.renamed) {
                old_control.replace(1, old_screen.name.size(), new_screens[j].name);
            }
            change.changed = !same_rows(old_screen, new_screens[j]) ||
                             old_control != new_screens[j].control_line;
            if (!change.renamed && !change.moved && !change.changed) continue;
        }
        changes.push_back(change);
    }
    return changes;
}

}  // namespace vsf
