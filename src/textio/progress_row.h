// The row that a pass rewrites for every line it handles: its label and the line's number.
#pragma once

#include <cstdint>

#include "textio/print_forms.h"
#include "textio/text.h"

namespace textio {

/// Printing the row is cursor_to_column1, print_text(label) and print_number(number) in one:
/// the label's bytes are looked at once, when the row is made, and the number's digits are
/// carried forward from the last number printed.
class ProgressRow {
  public:
    /// The label must outlive the row.
    explicit ProgressRow(const Text& label);
    void print(std::int16_t number, const Where& where = Where::current());

  private:
    const Text& label_;
    bool label_plain_;
    CounterForm number_;
};

}  // namespace textio
