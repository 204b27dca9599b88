// The real terminal: its modes, its size, and giving it back on every way out of the program.
#pragma once

#include <cstddef>
#include <string_view>

#include "textio/console/terminal_size.h"

namespace textio {

/// Rows and columns of the terminal on `fd`; 25 x 80 for what it does not tell.
TerminalSize terminal_size(int fd);

/// Writes all bytes, retrying interrupted and partial writes. A console that cannot be written
/// to (a closed pipe, a hung-up terminal) loses the text, as a screen would; returns 0, or the
/// errno of the write that failed.
int write_all(int fd, std::string_view bytes);

/// Saves the modes of the terminal on `fd` once and switches it to raw keys with the signal keys
/// off: Ctrl+C, Ctrl+Z and Ctrl+\ arrive as bytes, nothing is echoed, and keys typed while the
/// program prints wait unseen. Every way out (exit, the signals that end the program, a crash)
/// puts the modes back; a stop (SIGTSTP) puts them back until the program continues, which
/// takes them again and asks for a repaint. A program started in the background leaves the
/// modes alone until `take_keyboard`. False when the modes cannot be read or set.
bool take_terminal(int fd);

/// Sets the raw modes before keys are read, if they are not set yet; in the background this
/// stops the job, in the ordinary way, until it is brought to the foreground.
bool take_keyboard();

/// Whether the process's group is the foreground of the terminal on `fd`; true for a file or a
/// terminal that is not the controlling one.
bool in_foreground(int fd);

/// In the background, stops the job (SIGTTOU, as a shell expects of a job that needs its
/// terminal) until it is brought to the foreground; before any byte of a prompt is sent. A stop
/// that does not happen (ignored, or discarded in an orphaned process group) lets it go on.
void wait_for_foreground();

/// The bytes that give a drawn screen back: whole-screen scrolling, cursor shown and parked.
/// Composed without the library, for the signal path; `out` holds at least 48 bytes.
std::size_t compose_park(ParkPlace place, char* out);

/// The screen drawn on `fd` and where its cursor is to be left at the end.
void set_screen_park(int fd, ParkPlace place);

/// What a stop (SIGTSTP) does first, before the terminal is given back and the process stops:
/// the console's held text goes out. Called in the signal handler, so async-signal-safe calls
/// only; one action, the last one set.
void set_before_stop(void (*action)());

/// Stops are watched also where the program has no terminal of its own, so that the action of
/// set_before_stop runs before each; a stop someone chose to ignore stays ignored.
void watch_stops();

/// Puts the terminal back: scroll region, cursor shown and parked below the last text, modes as
/// found. Uses only async-signal-safe calls; does nothing the second time.
void restore_terminal();

/// True once after the terminal has changed its size or the program has been continued: the
/// screen must be drawn again whole.
bool take_repaint();

/// Whether a terminal of type `term` (TERM; null when unset) can address the cursor.
bool addresses_cursor(const char* term);

/// Drops keys typed but not yet read.
void discard_typeahead(int fd);

}  // namespace textio
