#include "textio/progress_row.h"

#include <algorithm>
#include <string_view>

#include "textio/console_state.h"
#include "textio/print_forms.h"

namespace textio {

ProgressRow::ProgressRow(const Text& label)
    : row_(label.view()),
      label_size_(row_.size()),
      label_plain_(
          std::ranges::none_of(row_, [](char c) { return static_cast<unsigned char>(c) < 32; })) {
    row_.append(number_form(0).view());
}

void ProgressRow::set_number(std::int16_t number) {
    if (number == number_) return;
    bool carried = number_ >= 0 && number == number_ + 1 && carry_one();
    number_ = number;
    if (!carried) form_number();
}

// Made afresh: after a jump, or when the number has grown by a digit.
void ProgressRow::form_number() {
    row_.resize(label_size_);
    row_.append(number_form(number_).view());
}

// The number form one up, in place: the last digit stands before the closing blank. False,
// with the form left to be made afresh, when the carry reaches the leading blank.
bool ProgressRow::carry_one() {
    std::size_t at = row_.size() - 2;
    while (row_[at] == '9') row_[at--] = '0';
    if (at == label_size_) return false;
    ++row_[at];
    return true;
}

void ProgressRow::print(std::int16_t number, const Where& where) {
    SiteScope scope(where);
    ConsoleState& c = console_state();
    c.screen.to_column1();
    set_number(number);
    std::string_view row = row_;
    if (streamed() && label_plain_ && label_size_ != 0) {
        c.stream.write_plain_items(row, label_size_);
    } else {
        put_item(row.substr(0, label_size_), label_plain_);
        put_item(row.substr(label_size_), true);
    }
    console_send(false);
}

}  // namespace textio
