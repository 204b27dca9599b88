// The row that a pass rewrites for every line it handles: its label and the line's number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "textio/console/stream_form.h"
#include "textio/text/text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace textio {

/// The rows' hook into the console: the stream form of a redirected output, which a row writes
/// into directly while the text held stays within redirected_hold; null where every row takes
/// the console's general path (a terminal, even one shown the stream form, is sent to at its
/// pace).
StreamForm* progress_stream();

/// Printing the row is cursor_to_column1, print_text(label) and print_number(number) in one.
/// The label's bytes are looked at once, when the row is made; the row keeps the label and the
/// last number form side by side, so that a number one above the last only has its digits
/// carried forward and, redirected, the whole row usually goes out in one copy.
class ProgressRow {
  public:
    explicit ProgressRow(const Text& label);
    // The row keeps a place in its own text.
    ProgressRow(const ProgressRow&) = delete;
    ProgressRow& operator=(const ProgressRow&) = delete;
    /// Takes no call site, unlike the operations that can fail: printing raises no error, and
    /// the row is printed for every line of every pass. Inline for the usual row on a redirected
    /// output: one that leaves the output within its hold, so that nothing is sent. The screen,
    /// which a redirected output never shows, is left as it is there.
    [[gnu::always_inline]] void print(std::int16_t number) {
        set_number(number);
        if (stream_ != nullptr && stream_->write_row_within(row_, label_size_)) return;
        print_otherwise();
    }

  private:
    // The last digit one up, stored as the 16 bytes around it are: the row is then copied in
    // 16-byte loads, which a one-byte store before them would hold up until it is written.
    void bump_last_digit() {
#if defined(__SSE2__)
        char* window = row_.data() + digit_window_;
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(window), _mm_add_epi8(bytes, digit_one_));
#else
        ++*last_digit_;
#endif
    }
    void set_number(std::int16_t number) {
        // The usual case: one up from a number of no sign whose last digit is not 9.
        if (number == carry_from_ + 1 && *last_digit_ != '9') {
            bump_last_digit();
            number_ = number;
            carry_from_ = number;
            return;
        }
        if (number != number_) set_number_otherwise(number);
    }
    // A carry past a 9, a jump or a sign: the digits carried, or the form made afresh.
    [[gnu::noinline]] void set_number_otherwise(std::int16_t number);
    // The number form one up, in place: the last digit stands before the closing blank. False,
    // with the form left to be made afresh, when the carry reaches the leading blank.
    bool carry_one();
    void form_number();
    // The window and the 1 of bump_last_digit, for last_digit_.
    void place_last_digit();
    // The row after the fit rule, then sent when due.
    void print_otherwise();

    std::string row_;   // the label, then the number form of number_
    char* last_digit_;  // in row_, before the closing blank
#if defined(__SSE2__)
    // The 16 bytes of row_ that hold the last digit, from this offset, and a 1 at its place.
    std::size_t digit_window_ = 0;
    __m128i digit_one_{};
#endif
    std::size_t label_size_;
    bool label_plain_;
    // A plain label that is not empty: the row is two plain items side by side.
    bool simple_;
    // The hook, for a simple row; null otherwise.
    StreamForm* stream_;
    std::int16_t number_ = 0;
    // number_ where its form carries to the next number by its digits; otherwise a number no
    // row shows.
    int carry_from_ = 0;
};

}  // namespace textio
