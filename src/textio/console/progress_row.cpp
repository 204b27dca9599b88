#include "textio/console/progress_row.h"

#include <algorithm>
#include <string_view>

#include "textio/console/console_state.h"
#include "textio/console/print_forms.h"

namespace textio {

ProgressRow::ProgressRow(const Text& label)
    : row_(label.view()),
      label_size_(row_.size()),
      label_plain_(
          std::ranges::none_of(row_, [](char c) { return static_cast<unsigned char>(c) < 32; })) {
    row_.append(number_form(0).view());
    // The stream form copies a row in one move of a fixed size.
    row_.reserve(StreamForm::row_copy);
    last_digit_ = row_.data() + row_.size() - 2;
    place_last_digit();
    simple_ = label_plain_ && label_size_ != 0;
    // The stream form's copy takes the row whatever number it shows.
    bool fits_copy = label_size_ + number_form(-32768).view().size() <= StreamForm::row_copy;
    stream_ = simple_ && fits_copy ? progress_stream() : nullptr;
}

void ProgressRow::set_number_otherwise(std::int16_t number) {
    // A carry into the tens, the next most usual case.
    char* tens = last_digit_ - 1;
    if (number == carry_from_ + 1 && *tens >= '0' && *tens < '9') {
        *last_digit_ = '0';
        ++*tens;
        number_ = number;
        carry_from_ = number;
        return;
    }
    bool carried = number_ >= 0 && number == number_ + 1 && carry_one();
    number_ = number;
    carry_from_ = number >= 0 ? number : -100000;
    if (!carried) form_number();
}

bool ProgressRow::carry_one() {
    char* digit = last_digit_;
    while (*digit == '9') *digit-- = '0';
    if (digit == row_.data() + label_size_) return false;
    ++*digit;
    return true;
}

// Made afresh: after a jump, or when the number has grown by a digit.
void ProgressRow::form_number() {
    row_.resize(label_size_);
    row_.append(number_form(number_).view());
    last_digit_ = row_.data() + row_.size() - 2;
    place_last_digit();
}

void ProgressRow::place_last_digit() {
#if defined(__SSE2__)
    std::size_t at = static_cast<std::size_t>(last_digit_ - row_.data());
    // Where the copy's own 16-byte halves lie, when the row fits it; the row's room holds them.
    digit_window_ = at < 16 ? 0 : at < 32 ? 16 : at - 15;
    if (row_.capacity() < digit_window_ + 16) row_.reserve(digit_window_ + 16);
    last_digit_ = row_.data() + at;
    alignas(16) unsigned char one[16] = {};
    one[at - digit_window_] = 1;
    digit_one_ = _mm_load_si128(reinterpret_cast<const __m128i*>(one));
#endif
}

StreamForm* progress_stream() {
    ConsoleState& c = console_state();
    if (c.setup.output_is_console) return nullptr;
    c.stream.reserve_rows(redirected_hold);
    return &c.stream;
}

void ProgressRow::print_otherwise() {
    ConsoleState& c = console_state();
    c.screen.to_column1();
    std::string_view row = row_;
    if (simple_ && streamed()) {
        c.stream.write_plain_items(row, label_size_);
    } else if (simple_ && row.size() <= ScreenModel::width) {
        // From column 1 the label fits, and the number after it does when the whole row does.
        c.screen.write_plain(row);
    } else {
        put_item(row.substr(0, label_size_), label_plain_);
        put_item(row.substr(label_size_), true);
    }
    console_send(false);
}

}  // namespace textio
