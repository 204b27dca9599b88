/*
 * Turns the comparison of two files into one HTML page. The changes are gone through twice: first
 * as a list of facts, then as a pair of drawings for each change whose changed flag is set. Each
 * drawing also receives its counterpart's rows, so both sides can be marked.
 */
#include "vsf/render_diff_html.h"

#include "vsf/html_grid.h"
#include "vsf/markup.h"

namespace vsf {

namespace {

void append_side(std::string& page, const std::string& path, const ScreenPicture& screen,
                 const ScreenPicture& other) {
    // Trailing blanks are dropped from the counterpart, since the comparison ignores them too.
    std::vector<std::string> others = carried_rows(other);
    page += "<figure>\n<figcaption>" + document_text(path) + ": " +
            markup_glyphs(screen_label(screen)) + "</figcaption>\n";
    append_html_grid(page, screen.rows, &others);
    page += "</figure>\n";
}

}  // namespace

std::string render_diff_html(const std::string& old_path, const std::string& new_path,
                             const std::vector<ScreenChange>& changes) {
    std::string page;
    std::string title = document_text(old_path) + " \xE2\x86\x92 " + document_text(new_path);
    append_html_head(page, title);
    page += "<h1>" + title + "</h1>\n";
    if (changes.empty()) page += "<p>The same screens.</p>\n";
    if (!changes.empty()) {
        page += "<ul>\n";
        for (const ScreenChange& change : changes) {
            for (const std::string& fact : change_facts(change)) {
                page += "<li>" + markup_glyphs(fact) + "</li>\n";
            }
        }
        page += "</ul>\n";
    }
    for (const ScreenChange& change : changes) {
        // Added and removed screens leave this flag false and have one null pointer, so the test
        // also guards the dereferences below. A difference in the control line alone sets it too.
        if (!change.changed) continue;
        page += "<section>\n<h2>" +
                markup_glyphs(screen_label(*change.old_screen) + " -> " +
                              screen_label(*change.new_screen)) +
                "</h2>\n<div class=\"pair\">\n";
        append_side(page, old_path, *change.old_screen, *change.new_screen);
        append_side(page, new_path, *change.new_screen, *change.old_screen);
        page += "</div>\n</section>\n";
    }
    append_html_end(page);
    return page;
}

}  // namespace vsf
