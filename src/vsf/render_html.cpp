/*
 * Writes a set of screens as a single HTML page: a heading with the file's kind, screen count and
 * line ends, an index table, then a section for each screen. Everything is appended to one string
 * in page order, and the table's links meet the sections through shared ids.
 */
#include "vsf/render_html.h"

#include "vsf/html_grid.h"
#include "vsf/markup.h"
#include "vsf/wording.h"

namespace vsf {

namespace {

// Tests for presence, not value: a length of 0 prints as 0, and only an empty optional prints as a
// dash.
std::string optional_text(const auto& value) {
    return value ? std::to_string(*value) : "-";
}

// Built from the number because names can be empty or repeated; screen 3 gives s3.
std::string anchor(const ScreenPicture& screen) {
    return "s" + std::to_string(screen.number);
}

void append_index(std::string& page, const ScreenSet& set) {
    page +=
        "<table class=\"index\">\n<thead><tr><th>#</th><th>Name</th><th>Lines</th>"
        "<th>Offset</th><th>Control line</th></tr></thead>\n<tbody>\n";
    for (const ScreenPicture& screen : set.screens) {
        page += "<tr><td class=\"n\"><a href=\"#" + anchor(screen) + "\">" +
                std::to_string(screen.number) + "</a></td><td>" + markup_glyphs(screen.name) +
                "</td><td class=\"n\">" + optional_text(screen.lines) + "</td><td class=\"n\">" +
                optional_text(screen.offset) + "</td><td>" + markup_glyphs(screen.control_line) +
                "</td></tr>\n";
    }
    page += "</tbody>\n</table>\n";
}

}  // namespace

std::string render_html(const std::string& path, const ScreenSet& set) {
    std::string page;
    std::string title = document_text(path);
    append_html_head(page, title);
    page += "<h1>" + title + "</h1>\n<p>" + (set.is_vsf ? "VSF file" : "Screen file") + ", " +
            counted(static_cast<std::int64_t>(set.screens.size()), "screen") + ", " +
            terminator_name(set.line_end) + " line ends.</p>\n";
    append_index(page, set);
    for (const ScreenPicture& screen : set.screens) {
        page += "<section id=\"" + anchor(screen) + "\">\n<h2>" +
                markup_glyphs(screen_label(screen)) + "</h2>\n";
        append_html_grid(page, screen.rows);
        page += "</section>\n";
    }
    append_html_end(page);
    return page;
}

}  // namespace vsf
