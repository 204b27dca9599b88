/*
 * Loads a file's index and the lines of all its screens into memory. If every control line has an
 * offset, each screen is read from its own; otherwise the bodies are read one after another in
 * index order. Both ways draw on one budget for the whole set, and any failure throws, so a partly
 * filled set is not returned.
 */
#include "vsf/screen_set.h"

#include <algorithm>

#include "textio/text/strings.h"
#include "vsf/error.h"
#include "vsf/line_cursor.h"
#include "vsf/screen.h"
#include "vsf/wording.h"

namespace vsf {

namespace {

// Fills in everything but the rows, which are read later. The offset stays empty unless the whole
// file counts as VSF, even if this screen has one.
ScreenPicture picture_of(const Screen& screen, bool is_vsf) {
    ScreenPicture picture;
    picture.number = screen.number;
    picture.name = screen.fields.name;
    picture.control_line = std::string(textio::without_trailing_blanks(screen.fields.control_line));
    picture.lines = screen.lines;
    // As the field writes it, counted from 1.
    if (is_vsf) picture.offset = static_cast<std::int32_t>(screen.fields.start + 1);
    return picture;
}

// Limits the total size of the rows held. Screens with overlapping offsets read the same lines
// again, so the file's size alone does not bound it.
class Budget {
  public:
    void take(const std::string& row) {
        // The extra 1 makes empty rows count too: an 80-byte row costs 81.
        used_ += static_cast<std::int64_t>(row.size()) + 1;
        if (used_ > max_set_bytes) {
            throw Error("screens hold more than " + std::to_string(max_set_bytes >> 20) +
                        " MiB of lines");
        }
    }

  private:
    std::int64_t used_ = 0;
};

void read_in_order(const File& file, const Index& index, ScreenSet& set, Budget& budget) {
    LineCursor cursor(file, index.body_start);
    Line line;
    for (ScreenPicture& screen : set.screens) {
        if (!screen.lines || *screen.lines < 1) {
            throw Error(screen_label(screen) + " has no valid length");
        }
        // The separator line before the screen.
        if (!cursor.next(line)) {
            throw Error(screen_label(screen) + " ends after 0 of its " +
                        std::to_string(*screen.lines) + " lines");
        }
        for (int count = 0; count < *screen.lines; ++count) {
            if (!cursor.next(line)) {
                throw Error(screen_label(screen) + " ends after " + std::to_string(count) +
                            " of its " + std::to_string(*screen.lines) + " lines");
            }
            budget.take(line.text);
            screen.rows.push_back(line.text);
        }
    }
}

}  // namespace

std::string screen_label(const ScreenPicture& screen) {
    return screen_label(screen.number, screen.name);
}

ScreenSet read_screen_set(const File& file) {
    Index index = read_index(file);
    if (index.screens.empty()) throw Error("no control lines");
    if (index.unterminated) throw Error("no line after the control lines");
    if (index.excess_line != 0) {
        throw Error("more than " + std::to_string(max_screens) + " control lines");
    }
    ScreenSet set;
    set.line_end = index.line_end;
    // True for an empty list as well, which was refused above.
    set.is_vsf = std::all_of(index.screens.begin(), index.screens.end(),
                             [](const Screen& s) { return s.fields.has_offset; });
    Budget budget;
    for (const Screen& screen : index.screens)
        set.screens.push_back(picture_of(screen, set.is_vsf));
    if (!set.is_vsf) {
        read_in_order(file, index, set, budget);
        return set;
    }
    for (std::size_t i = 0; i < index.screens.size(); ++i) {
        // The reference stays valid because the set's screens are all in place by now, in the
        // index's order.
        std::vector<std::string>& rows = set.screens[i].rows;
        read_screen(file, index.screens[i], [&](const std::string& row) {
            budget.take(row);
            rows.push_back(row);
        });
    }
    return set;
}

}  // namespace vsf
