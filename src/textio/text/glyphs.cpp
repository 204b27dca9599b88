/*
 * Turns a screen byte into the bytes a terminal should receive, by indexing one of three constant
 * tables. locale_is_utf8 works out from the environment whether UTF-8 is in use, and glyph takes
 * such an answer as its utf8 argument, so the two share no state.
 */
#include "textio/text/glyphs.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace textio {

namespace {

// Codes 0 to 31: the pictures the console shows for control characters printed as text.
const char* const low_glyphs[32] = {
    " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",
    "►", "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼",
};

// Codes 128 to 255.
const char* const high_glyphs[128] = {
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å",
    "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ",
    "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»",
    "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐",
    "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧",
    "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀",
    "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩",
    "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", "\xC2\xA0",
};

const char ascii[] =
    " !\"#$%&'()*+,-./"
    "0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";

}  // namespace

// The view points into static storage and stays valid after the call. Byte 65 gives ascii[33],
// "A", in either mode; with utf8, byte 201 gives high_glyphs[73], "╔".
std::string_view glyph(unsigned char c, bool utf8) {
    if (c >= 32 && c < 127) return std::string_view(&ascii[c - 32], 1);
    if (!utf8) return c == 0 ? " " : "?";
    if (c < 32) return low_glyphs[c];
    if (c == 127) return "⌂";
    return high_glyphs[c - 128];
}

bool locale_is_utf8() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        // The first variable that is set and not empty decides alone: LC_ALL=C gives false even
        // when LANG names UTF-8.
        if (value == nullptr || *value == '\0') continue;
        std::string lower;
        for (const char* p = value; *p != '\0'; ++p) {
            // Dropping hyphens and folding case makes "UTF-8" and "utf8" match alike.
            if (*p != '-') lower += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
        }
        return lower.find("utf8") != std::string::npos;
    }
    return false;
}

}  // namespace textio
