// The 80 x 25 console: screen output, a redirected standard output, and the keyboard.
// prompt_input, which reads the one answer, has its own header, textio/prompt_input.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "textio/console/terminal_size.h"
#include "textio/text/text.h"

namespace textio {

/// Thrown when the console or keyboard cannot be prepared at start.
struct ConsoleStartFailure {};

/// How the console is wired to the outside.
struct ConsoleSetup {
    int in_fd = 0;
    int out_fd = 1;
    /// Standard input is the keyboard: keys are decoded from a terminal's bytes.
    bool input_is_console = true;
    /// Standard output is the screen (not redirected).
    bool output_is_console = true;
    /// The screen's terminal can address the cursor, so the model is drawn on it; otherwise the
    /// screen gets the text as a redirected output does, and the typed line plain characters.
    bool addressable = true;
    /// The terminal that shows the typed line while standard output is redirected; -1 for none.
    int echo_fd = -1;
    /// Standard output is a pipe, whose reader may show the prompt on that terminal (tee): the
    /// echo starts after the prompt rather than at the start of the row.
    bool prompt_on_echo_terminal = false;
    /// The real process's terminal: its modes are taken and every exit path gives them back.
    bool owns_terminal = false;
    TerminalSize size;
    bool utf8 = true;
    /// The command line after the program's name.
    std::vector<std::string> arguments;
};

/// Starts the console afresh on the given wiring, forgetting any earlier state (tests and the
/// fuzzers run it on pipes and files).
void console_start_on(const ConsoleSetup& setup);

/// Decides once whether standard input and output are the console, keeps the command line for
/// `command_tail`, and prepares the terminal (signal keys off, restore on every exit path).
void console_start(int argc, char** argv);
/// Puts the terminal back as it was found: modes, scroll region, cursor. Safe to call twice.
void console_restore();

void clear_screen();
void print_text(const Text& text, const Where& where = Where::current());
void print_line(const Text& text = Text(), const Where& where = Where::current());
/// print_line for a text that holds no control byte, printed often (a warning for every line of
/// a file): the same output, without a look at each of its bytes.
void print_plain_line(const Text& text, const Where& where = Where::current());
void print_number(std::int16_t value, const Where& where = Where::current());
void tab_to(std::int16_t column);
void cursor_to_column1();
/// The arguments joined with single blanks, leading blanks removed, a to z upper-cased.
Text command_tail();
/// The arguments joined with single blanks as the shell gave them: the Linux path they may be.
Text given_command_tail();

/// Writes characters as the screen does (wrapping, no fit rule); used by the fatal error report.
void console_write(std::string_view bytes);
/// Ends the console line (CR LF on a redirected output).
void console_end_line();
/// Sends everything composed so far to the terminal.
void console_flush();

bool output_redirected();
bool input_redirected();
/// 0, or the errno of the first write of the redirected standard output that failed (a full
/// disk, a closed descriptor): the transcript is not whole. A reader that went away is none.
int transcript_error();

/// Discards keys already typed, then waits for one key without showing it.
void wait_for_key();

}  // namespace textio
