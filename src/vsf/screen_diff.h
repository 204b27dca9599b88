// Two files compared screen by screen: screens are matched by name (unnamed ones by number),
// and what a review needs is told apart: a screen added, removed, renamed, moved or changed.
// Where a screen stands in the file (its offset) is no difference; trailing blanks are none
// either, as conversion removes them.
#pragma once

#include <string>
#include <vector>

#include "vsf/screen_set.h"

namespace vsf {

/// One screen of either file and what became of it.
struct ScreenChange {
    const ScreenPicture* old_screen = nullptr;  ///< null for an added screen
    const ScreenPicture* new_screen = nullptr;  ///< null for a removed screen
    bool renamed = false;                       ///< the same lines under another name
    bool moved = false;    ///< out of its order among the screens both files have
    bool changed = false;  ///< its lines or its control line differ
};

/// The differences only, removed screens first (in the old file's order), then the new file's
/// screens in order. Empty when the files hold the same screens.
std::vector<ScreenChange> compare_screens(const ScreenSet& old_set, const ScreenSet& new_set);

/// One line for each thing that became of the screen, such as "moved: screen 3 (HELP) ->
/// screen 1 (HELP)"; screen names as the files hold their bytes.
std::vector<std::string> change_facts(const ScreenChange& change);

/// The lines as conversion carries them, trailing blanks removed.
std::vector<std::string> carried_rows(const ScreenPicture& screen);

}  // namespace vsf
