// The value of a number written as text: the decimal form with its blanks, exponent and type
// marks, and the &H / &O forms.
#pragma once

#include <string_view>

#include "textio/text/text.h"

namespace textio {

/// The value of the number at the start of the text, 0 if none. Beyond the double range: 6;
/// a type mark "%" or "&" that the number does not fit: 13.
double text_value(const Text& text, const Where& where = Where::current());
/// text_value of bytes that are only read: the same value and errors, and no copy of them made.
double bytes_value(std::string_view bytes, const Where& where = Where::current());

}  // namespace textio
