// text_value: the decimal form with its blanks, exponent and type marks, and the &H / &O forms.
#include "textio/text/text_value.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace textio {

namespace {

// No more than this many bytes of a number are looked at.
constexpr std::size_t number_window = 255;
// Eighteen decimal digits always fit the 64-bit significand exactly.
constexpr int kept_digits = 18;
constexpr int exponent_limit = 32767;
// No byte: the number ran to the end of its window.
constexpr int no_byte = -1;

bool is_digit(int c) {
    return c >= '0' && c <= '9';
}

/// The decimal form as read, before it is turned into a value.
struct Decimal {
    bool negative = false;
    bool has_digit = false;
    bool has_point = false;
    bool has_exponent = false;
    std::uint64_t kept = 0;  // the first 18 significant digits as an integer
    int significant = 0;     // significant digits seen, kept or dropped
    int point_shift = 0;     // power of ten that the point and the dropped digits give
    bool exponent_negative = false;
    int exponent = 0;
    int end = no_byte;  // the byte that ended the number

    void take_digit(int digit) {
        has_digit = true;
        if (significant == 0 && digit == 0) {
            if (has_point) --point_shift;
            return;
        }
        ++significant;
        if (significant <= kept_digits) {
            kept = kept * 10u + static_cast<std::uint64_t>(digit);
            if (has_point) --point_shift;
        } else if (!has_point) {
            ++point_shift;
        }
    }

    void take_exponent_digit(int digit) {
        if (exponent < exponent_limit) exponent = std::min(exponent * 10 + digit, exponent_limit);
    }

    int scale() const { return point_shift + (exponent_negative ? -exponent : exponent); }
};

/// Bytes of the decimal form, with spaces, TABs, LFs and CRs passed over wherever they stand.
class DecimalBytes {
  public:
    explicit DecimalBytes(std::string_view bytes) : bytes_(bytes) {}

    int peek() {
        while (at_ < bytes_.size() && is_ignored(bytes_[at_])) ++at_;
        return at_ < bytes_.size() ? static_cast<unsigned char>(bytes_[at_]) : no_byte;
    }
    void next() { ++at_; }

  private:
    static bool is_ignored(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    std::string_view bytes_;
    std::size_t at_ = 0;
};

Decimal read_decimal(std::string_view bytes) {
    Decimal number;
    DecimalBytes in(bytes);
    int c = in.peek();
    if (c == '+' || c == '-') {
        number.negative = c == '-';
        in.next();
    }
    for (c = in.peek(); is_digit(c) || (c == '.' && !number.has_point); c = in.peek()) {
        if (c == '.') {
            number.has_point = true;
        } else {
            number.take_digit(c - '0');
        }
        in.next();
    }
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
        number.has_exponent = true;
        in.next();
        c = in.peek();
        if (c == '+' || c == '-') {
            number.exponent_negative = c == '-';
            in.next();
        }
        for (c = in.peek(); is_digit(c); c = in.peek()) {
            number.take_exponent_digit(c - '0');
            in.next();
        }
    }
    number.end = c;
    return number;
}

// An optional sign and digits only, within [low, high].
bool is_plain_integer(const Decimal& number, std::int64_t low, std::int64_t high) {
    if (!number.has_digit || number.has_point || number.has_exponent) return false;
    if (number.significant > kept_digits) return false;
    std::int64_t value = static_cast<std::int64_t>(number.kept);
    if (number.negative) value = -value;
    return value >= low && value <= high;
}

void check_decimal_mark(const Decimal& number) {
    if (number.end == '%' && !is_plain_integer(number, INT16_MIN, INT16_MAX))
        raise_error(error::type_mismatch);
    if (number.end == '&' && !is_plain_integer(number, INT32_MIN, INT32_MAX))
        raise_error(error::type_mismatch);
}

// The integer scaled in extended precision, then rounded once to double. Scales far beyond the
// range of long double come out as infinity or zero, which the range test then sorts out.
double decimal_value(const Decimal& number) {
    if (number.significant == 0) return 0.0;
    long double magnitude = static_cast<long double>(number.kept);
    int scale = number.scale();
    // A whole number as written (most lengths and counts) is not scaled: powl is costly.
    if (scale != 0) {
        long double power = powl(10.0L, static_cast<long double>(scale < 0 ? -scale : scale));
        magnitude = scale < 0 ? magnitude / power : magnitude * power;
    }
    if (!(magnitude <= static_cast<long double>(DBL_MAX))) raise_error(error::overflow);
    double value = static_cast<double>(magnitude);
    return number.negative ? -value : value;
}

int radix_digit(char c, int base) {
    int digit = 99;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    return digit < base ? digit : -1;
}

/// The radix form as read: its digits and the byte directly after them.
struct Radix {
    bool negative = false;
    bool has_digit = false;
    bool wide = false;        // the digits did not fit 32 bits; only their low 32 bits are kept
    std::uint32_t low32 = 0;  // the unsigned value of the digits
    int mark = no_byte;

    // The digits fit 32 bits: below 2^31, or at most 2^31 after a "-".
    bool fits() const { return !wide && low32 <= (negative ? 0x80000000u : 0x7FFFFFFFu); }
};

// `bytes` starts after the "&". Nothing is skipped in this form.
Radix read_radix(std::string_view bytes) {
    int base = 8;
    if (!bytes.empty() && (bytes[0] == 'H' || bytes[0] == 'h')) {
        base = 16;
        bytes.remove_prefix(1);
    } else if (!bytes.empty() && (bytes[0] == 'O' || bytes[0] == 'o')) {
        bytes.remove_prefix(1);
    }
    bytes = bytes.substr(0, number_window);

    Radix number;
    std::size_t at = 0;
    if (at < bytes.size() && (bytes[at] == '+' || bytes[at] == '-')) {
        number.negative = bytes[at++] == '-';
    }
    std::uint64_t digits = 0;
    for (int d; at < bytes.size() && (d = radix_digit(bytes[at], base)) >= 0; ++at) {
        number.has_digit = true;
        digits = digits * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
        if (digits > UINT32_MAX) number.wide = true;
        digits &= UINT32_MAX;
    }
    number.low32 = static_cast<std::uint32_t>(digits);
    if (at < bytes.size()) number.mark = static_cast<unsigned char>(bytes[at]);
    return number;
}

double radix_value(const Radix& number) {
    std::uint32_t bits = number.negative ? 0u - number.low32 : number.low32;
    std::int32_t value = static_cast<std::int32_t>(bits);
    // Without a trailing "&", a value that fits 16 bits unsigned is read as a 16-bit one.
    if (number.mark != '&' && value >= 0x8000 && value <= 0xFFFF) value -= 0x10000;

    bool integer = number.has_digit && number.fits();
    if (number.mark == '%' && !(integer && value >= INT16_MIN && value <= INT16_MAX)) {
        raise_error(error::type_mismatch);
    }
    if (number.mark == '&' && !integer) raise_error(error::type_mismatch);
    return static_cast<double>(value);
}

}  // namespace

double text_value(const Text& text, const Where& where) {
    SiteScope scope(where);
    // The number is read from a copy of the text, which needs its room in the string space.
    const Text copy(text);
    return bytes_value(copy, where);
}

double bytes_value(std::string_view bytes, const Where& where) {
    SiteScope scope(where);
    std::size_t first = bytes.find_first_not_of(" \t\n");
    if (first == std::string_view::npos) return 0.0;
    bytes.remove_prefix(first);
    if (bytes[0] == '&') return radix_value(read_radix(bytes.substr(1)));
    Decimal number = read_decimal(bytes.substr(0, number_window));
    // The type mark goes first, so a number too large for a double but marked "%" gives 13.
    check_decimal_mark(number);
    return decimal_value(number);
}

}  // namespace textio
