#pragma once
// A number as the decimal digits a person reads, so that rounding happens on
// the decimal text ("1.005" rounds to "1.01") and never on the binary value.

#include <string>

namespace sw::xlsx::numfmt {

// Most significant digits a spreadsheet ever shows.
inline constexpr int kMaxShownDigits = 15;

// value = 0.d1 d2 ... dn x 10^pointPos, with no trailing zero digits.
// Zero has no digits.
struct Decimal {
    static constexpr int kCapacity = 24;
    bool negative = false;
    int count = 0;
    int pointPos = 0;
    char digits[kCapacity] = {};

    bool isZero() const { return count == 0; }
    // Digit at a position counted from the first significant one; '0' outside.
    char digitAt(int index) const { return index >= 0 && index < count ? digits[index] : '0'; }
};

// The shortest decimal form that reads back as `value` (std::to_chars); `value` must be finite.
Decimal shortestDecimal(double value);

// The shortest form rounded to at most 15 significant digits: the digits a
// spreadsheet shows for a stored number.
Decimal shownDecimal(double value);

// Rounds half away from zero so that at most `decimals` digits follow the point
// (a negative count rounds to tens, hundreds, ...).
void roundToDecimals(Decimal& d, int decimals);

// Rounds half away from zero to at most `significant` digits.
void roundToSignificant(Decimal& d, int significant);

// Digits before the point, without leading zeros ("" for values below 1),
// appended to any text with push_back (a std::string, a TextBuffer).
template <class Text>
void appendIntegerDigits(const Decimal& d, Text& out) {
    for (int i = 0; i < d.pointPos; ++i) out.push_back(d.digitAt(i));
}

}  // namespace sw::xlsx::numfmt
