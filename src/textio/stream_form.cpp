#include "textio/stream_form.h"

#include <utility>

namespace textio {

void StreamForm::write_char(unsigned char c) {
    pending_.push_back(static_cast<char>(c));
    if (c == '\t') {
        column_ += 8 - (column_ - 1) % 8;
    } else if (c == '\r' || c == '\n') {
        // Whatever shows the output starts a new line there.
        column_ = 1;
    } else {
        ++column_;
    }
}

void StreamForm::end_line() {
    pending_ += "\r\n";
    column_ = 1;
}

std::string StreamForm::take() {
    return std::exchange(pending_, std::string());
}

}  // namespace textio
