/*
 * Builds a page by appending to one string: the head, then the grids, then the end. A grid is a
 * fixed frame of 25 rows, with further rows in a second block below it, and append_row picks the
 * classes of each cell by its place and by the matching row of the other screen. The class names
 * written there must agree with the selectors in `style`.
 */
#include "vsf/html_grid.h"

#include <algorithm>

#include "textio/text/strings.h"
#include "vsf/markup.h"
#include "vsf/screen_set.h"

namespace vsf {

namespace {

// Light grey on black as the console shows it; cells past the screen in red. Each cell is one
// fixed-width box, so a glyph the font draws wider still leaves the next cell where it belongs.
constexpr std::string_view style =
    "body{background:#1c1c1c;color:#ddd;font-family:sans-serif;margin:1em 2em}"
    "a{color:#8cf}"
    "table.index{border-collapse:collapse;margin-bottom:2em}"
    "table.index th,table.index td{border:1px solid #444;padding:0.2em 0.6em;text-align:left}"
    "td.n{text-align:right}"
    ".wrap{font-family:'DejaVu Sans Mono','Liberation Mono',monospace;font-size:17px;"
    "line-height:20px;margin:0.5em 0 2em}"
    ".screen{width:80ch;height:500px;background:#000;color:#aaa;outline:1px solid #666}"
    ".below{width:80ch;background:#000;color:#ff6b6b}"
    ".row{height:20px;white-space:pre}"
    ".row span{display:inline-block;width:1ch;height:20px;vertical-align:top;"
    "text-align:center;position:relative}"
    ".row span.x{color:#ff6b6b;background:#3a0a0a}"
    ".row span.t::after{content:'\\B7';position:absolute;left:0;width:1ch;color:#4a4a4a}"
    ".row span.d{background:#6a4a00;color:#fff}"
    ".pair{display:flex;gap:2em}"
    "figure{margin:0}figcaption{margin-bottom:0.3em}";

char cell_at(std::string_view row, std::size_t column) {
    return column < row.size() ? row[column] : '\0';
}

// One byte of `row` is one cell. A null `other` means no comparison, while an empty string is
// compared as a blank line.
void append_row(std::string& page, const std::string& row, const std::string* other, bool below) {
    std::string_view kept = textio::without_trailing_blanks(row);
    std::string_view other_kept =
        other ? textio::without_trailing_blanks(*other) : std::string_view();
    page += "<div class=\"row\">";
    for (std::size_t column = 0; column < row.size(); ++column) {
        std::string classes;
        // Columns count from 0, so in a row of 82 bytes the cells 80 and 81 are past the screen.
        if (below || column >= screen_columns) classes += " x";
        if (column >= kept.size()) classes += " t";
        // Trailing blanks of this row never count as a difference: "AB " against "A" marks the B,
        // and the blank only gets its dot. Text that `other` alone has beyond the end of this row
        // gets no cell here, so it shows as different only in a grid drawn the other way round.
        if (other && column < kept.size() &&
            (column >= other_kept.size() || cell_at(other_kept, column) != row[column])) {
            classes += " d";
        }
        // Each class was added with a blank before it, so " x t" becomes "x t".
        page += classes.empty() ? "<span>" : "<span class=\"" + classes.substr(1) + "\">";
        // A cell holding a plain blank would count as empty to validators.
        std::string glyph = markup_glyphs(std::string_view(row).substr(column, 1));
        page += glyph == " " ? "&nbsp;" : glyph;
        page += "</span>";
    }
    page += "</div>\n";
}

// Starting from 80 leaves room for the full frame even when all rows are short; a row of 95 bytes
// widens the wrapper to 95.
std::size_t widest(const std::vector<std::string>& rows) {
    std::size_t width = screen_columns;
    for (const std::string& row : rows) width = std::max(width, row.size());
    return width;
}

}  // namespace

void append_html_head(std::string& page, std::string_view title) {
    page += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
    page += title;
    page += "</title>\n<style>\n";
    page += style;
    page += "\n</style>\n</head>\n<body>\n";
}

void append_html_end(std::string& page) {
    page += "</body>\n</html>\n";
}

void append_html_grid(std::string& page, const std::vector<std::string>& rows,
                      const std::vector<std::string>* other) {
    // Static because other_row returns its address. A row that the other screen lacks is compared
    // with this empty one, so all its text is marked, whereas null would leave it unmarked.
    static const std::string missing;
    auto other_row = [&](std::size_t i) -> const std::string* {
        if (other == nullptr) return nullptr;
        return i < other->size() ? &(*other)[i] : &missing;
    };
    page += "<div class=\"wrap\" style=\"width:" + std::to_string(widest(rows)) + "ch\">\n";
    page += "<div class=\"screen\">\n";
    for (std::size_t i = 0; i < screen_rows; ++i) {
        // A screen with fewer rows is filled up with empty ones, so the frame holds 25 in any
        // case.
        append_row(page, i < rows.size() ? rows[i] : missing, other_row(i), false);
    }
    page += "</div>\n";
    // With 27 rows, those at index 25 and 26 go below the frame, every cell in the marked style.
    if (rows.size() > screen_rows) {
        page += "<div class=\"below\">\n";
        for (std::size_t i = screen_rows; i < rows.size(); ++i)
            append_row(page, rows[i], other_row(i), true);
        page += "</div>\n";
    }
    page += "</div>\n";
}

}  // namespace vsf
