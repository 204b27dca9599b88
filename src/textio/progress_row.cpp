#include "textio/progress_row.h"

#include <algorithm>

#include "textio/console.h"
#include "textio/console_state.h"

namespace textio {

ProgressRow::ProgressRow(const Text& label)
    : label_(label), label_plain_(std::ranges::none_of(label.view(), [](char c) {
          return static_cast<unsigned char>(c) < 32;
      })) {}

void ProgressRow::print(std::int16_t number, const Where& where) {
    SiteScope scope(where);
    console_state().screen.to_column1();
    put_item(label_.view(), label_plain_);
    put_item(number_.of(number), true);
    console_send(false);
}

}  // namespace textio
