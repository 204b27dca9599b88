// The 80 x 25 console: screen output, a redirected standard output, and the keyboard.
#pragma once

#include <cstdint>
#include <string_view>

#include "textio/text.h"

namespace textio {

/// Thrown when the console or keyboard cannot be prepared at start.
struct ConsoleStartFailure {};

/// Decides once whether standard input and output are the console, keeps the command line for
/// `command_tail`, and prepares the terminal (signal keys off, restore on every exit path).
void console_start(int argc, char** argv);
/// Puts the terminal back as it was found: modes, scroll region, cursor. Safe to call twice.
void console_restore();

void clear_screen();
void print_text(const Text& text, const Where& where = Where::current());
void print_line(const Text& text = Text(), const Where& where = Where::current());
void print_number(std::int16_t value, const Where& where = Where::current());
void tab_to(std::int16_t column);
void cursor_to_column1();
/// Shows the prompt with "? ", reads one edited line and returns its one item.
/// Exhausted redirected input: 62. Ctrl+C or Break: "*Break*" and the end after Break.
Text prompt_input(const Text& prompt, const Where& where = Where::current());
/// The arguments joined with single blanks, leading blanks removed, a to z upper-cased.
Text command_tail();

/// Writes characters as the screen does (wrapping, no fit rule); used by the fatal error report.
void console_write(std::string_view bytes);
/// Ends the console line (CR LF on a redirected output).
void console_end_line();
/// Sends everything composed so far to the terminal.
void console_flush();

bool output_redirected();
bool input_redirected();

/// Discards keys already typed, then waits for one key without showing it.
void wait_for_key();

}  // namespace textio
