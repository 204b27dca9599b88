/*
 * Draws one screen as an SVG picture on a grid of fixed cells. The picture is sized to hold the
 * console screen and whatever the rows hold beyond it, then each row is split into runs of one
 * colour. Glyphs outside the console screen get the marking colour, and trailing blanks show as
 * dots.
 */
#include "vsf/render_svg.h"

#include <algorithm>

#include "textio/text/strings.h"
#include "vsf/html_grid.h"
#include "vsf/markup.h"

namespace vsf {

namespace {

constexpr const char* text_colour = "#aaaaaa";
constexpr const char* marked_colour = "#ff6b6b";
constexpr const char* dot_colour = "#4a4a4a";
// Distance from a cell's top to the line the glyphs stand on: row 0 is written at y 12, row 2 at 2
// * 16 + 12 = 44.
constexpr int baseline = 12;

bool is_blank(char c) {
    // NUL, blank and code 255 draw nothing.
    return c == '\0' || c == ' ' || c == '\xFF';
}

enum class Ink { text, marked, dot };

const char* colour_of(Ink ink) {
    return ink == Ink::text ? text_colour : ink == Ink::marked ? marked_colour : dot_colour;
}

// One <text> for each run of glyphs of one colour, each glyph at its own x.
void append_row(std::string& svg, std::string_view row, std::size_t index) {
    // Columns from here on are trailing blanks. For a row of AB, two blanks, C and two blanks,
    // kept is 5: AB goes at x 0 and 9, the inner blanks are skipped, C goes at 36 and the dots at
    // 45 and 54.
    std::size_t kept = textio::without_trailing_blanks(row).size();
    auto ink_at = [&](std::size_t column) {
        if (column >= kept) return Ink::dot;
        return index >= screen_rows || column >= screen_columns ? Ink::marked : Ink::text;
    };
    int y = static_cast<int>(index) * svg_cell_height + baseline;
    for (std::size_t column = 0; column < row.size();) {
        if (column < kept && is_blank(row[column])) {
            ++column;
            continue;
        }
        Ink ink = ink_at(column);
        std::string xs;
        std::string glyphs;
        // Blanks end a run of glyphs but not a run of dots, which stand for blanks themselves.
        for (; column < row.size() && ink_at(column) == ink &&
               (ink == Ink::dot || !is_blank(row[column]));
             ++column) {
            if (!xs.empty()) xs += ' ';
            xs += std::to_string(static_cast<int>(column) * svg_cell_width);
            // The x list pairs with characters one to one, so this relies on each byte giving a
            // single glyph; an entity counts as one character once parsed.
            glyphs += ink == Ink::dot ? "\xC2\xB7" : markup_glyphs(row.substr(column, 1));
        }
        svg += "<text x=\"" + xs + "\" y=\"" + std::to_string(y) + "\" fill=\"" + colour_of(ink) +
               "\">" + glyphs + "</text>\n";
    }
}

}  // namespace

std::string render_svg(const std::string& path, const ScreenPicture& screen) {
    std::size_t columns = screen_columns;
    for (const std::string& row : screen.rows) columns = std::max(columns, row.size());
    std::size_t rows = std::max(screen_rows, screen.rows.size());
    std::string width = std::to_string(columns * svg_cell_width);
    std::string height = std::to_string(rows * svg_cell_height);
    // The background comes first, then the console's frame, so that glyphs land on top. The
    // half-unit inset keeps the one-unit stroke inside the console area.
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
        width + "\" height=\"" + height + "\" viewBox=\"0 0 " + width + " " + height +
        "\" font-family=\"DejaVu Sans Mono, Liberation Mono, monospace\" font-size=\"15\" "
        "text-anchor=\"start\">\n<title>" +
        document_text(path) + ": " + markup_glyphs(screen_label(screen)) +
        "</title>\n<rect width=\"" + width + "\" height=\"" + height + "\" fill=\"#000000\"/>\n" +
        "<rect x=\"0.5\" y=\"0.5\" width=\"" + std::to_string(screen_columns * svg_cell_width - 1) +
        "\" height=\"" + std::to_string(screen_rows * svg_cell_height - 1) +
        "\" fill=\"none\" stroke=\"#666666\"/>\n";
    for (std::size_t i = 0; i < screen.rows.size(); ++i) append_row(svg, screen.rows[i], i);
    svg += "</svg>\n";
    return svg;
}

}  // namespace vsf
