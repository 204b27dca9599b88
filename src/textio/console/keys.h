// The editing actions of the keyboard, numbered by the control characters that give them, so
// a key typed and a byte read from a redirected input mean the same.
#pragma once

namespace textio::key {

constexpr int word_left = 2;   // Ctrl+Left
constexpr int break_key = 3;   // Ctrl+C
constexpr int cut_to_end = 5;  // Ctrl+End
constexpr int word_right = 6;  // Ctrl+Right
constexpr int backspace = 8;
constexpr int tab = 9;
constexpr int line_feed = 10;
constexpr int home = 11;
constexpr int clear = 12;  // Ctrl+Home; no action in the line editor
constexpr int enter = 13;
constexpr int end = 14;
constexpr int insert = 18;
constexpr int labels = 20;      // Ctrl+T: the key labels on row 25
constexpr int erase_line = 21;  // Ctrl+U
constexpr int escape = 27;
constexpr int right = 28;
constexpr int left = 29;
constexpr int up = 30;
constexpr int down = 31;

/// Keys with no control character of their own.
constexpr int del = 0x153;
constexpr int unknown = 0x100;  // a sequence, or ESC with a byte (Alt+key), without an action
/// Not a key: the input has ended.
constexpr int end_of_input = -1;

}  // namespace textio::key
