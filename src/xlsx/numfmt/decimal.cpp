#include "xlsx/numfmt/decimal.h"

#include <charconv>
#include <cmath>

namespace sw::xlsx::numfmt {
namespace {

void dropTrailingZeros(Decimal& d) {
    while (d.count > 0 && d.digits[d.count - 1] == '0') --d.count;
}

// Keeps the first `keep` digits and rounds on the digit after them.
void roundAtDigit(Decimal& d, int keep) {
    if (keep >= d.count) return;
    if (keep < 0) {
        d.count = 0;
        return;
    }
    const bool up = d.digits[keep] >= '5';
    d.count = keep;
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
        if (i >= 0) {
            ++d.digits[i];
        } else {
            // Every kept digit was 9 (or none was kept): the carry adds a digit in front.
            d.digits[0] = '1';
            d.count = 1;
            ++d.pointPos;
            return;
        }
    }
    dropTrailingZeros(d);
}

// Whole numbers below 10^15 (counts, dates) skip the shortest-form search.
bool wholeDecimal(double magnitude, Decimal& d) {
    if (!(magnitude < 1e15) || magnitude != std::floor(magnitude)) return false;
    const auto res = std::to_chars(d.digits, d.digits + Decimal::kCapacity, static_cast<unsigned long long>(magnitude));
    d.count = static_cast<int>(res.ptr - d.digits);
    d.pointPos = d.count;
    dropTrailingZeros(d);
    if (d.count == 0) d.pointPos = 0;
    return true;
}

// Numbers with a few decimals (prices, ratios, measures) skip the shortest-
// form search too: the fewest decimals k for which round(magnitude * 10^k) / 10^k
// reads back as the same double. Both operands of that division are exact and
// the division is correctly rounded, so it reads back exactly when the decimal
// text does. With the scaled value below 2^50 the step 10^-k spans at least four
// ulps of the magnitude, so no other k-decimal text reads back: this is the
// shortest form.
bool shortDecimal(double magnitude, Decimal& d) {
    static constexpr double kPowers[] = {1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    constexpr double kScaledLimit = 1125899906842624.0;  // 2^50
    if (!(magnitude >= 1e-6)) return false;
    for (int decimals = 1; decimals <= 9; ++decimals) {
        const double power = kPowers[decimals - 1];
        const double scaled = std::round(magnitude * power);
        if (!(scaled < kScaledLimit)) return false;
        if (scaled / power != magnitude) continue;
        const auto res = std::to_chars(d.digits, d.digits + Decimal::kCapacity, static_cast<unsigned long long>(scaled));
        d.count = static_cast<int>(res.ptr - d.digits);
        d.pointPos = d.count - decimals;
        dropTrailingZeros(d);
        return d.count > 0;
    }
    return false;
}

}  // namespace

Decimal shortestDecimal(double value) {
    Decimal d;
    d.negative = std::signbit(value) && value != 0;
    if (wholeDecimal(std::fabs(value), d)) return d;
    if (shortDecimal(std::fabs(value), d)) return d;
    d.count = 0;
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    const char* p = buf;
    const char* end = res.ptr;
    for (; p < end && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9' && d.count < Decimal::kCapacity) d.digits[d.count++] = *p;
    }
    int exponent = 0;
    if (p < end) {
        ++p;
        if (*p == '+') ++p;
        std::from_chars(p, end, exponent);
    }
    d.pointPos = exponent + 1;
    dropTrailingZeros(d);
    if (d.count == 0) d.pointPos = 0;
    return d;
}

Decimal shownDecimal(double value) {
    Decimal d = shortestDecimal(value);
    roundToSignificant(d, kMaxShownDigits);
    return d;
}

void roundToDecimals(Decimal& d, int decimals) {
    if (d.count == 0) return;
    roundAtDigit(d, d.pointPos + decimals);
    if (d.count == 0) d.pointPos = 0;
}

void roundToSignificant(Decimal& d, int significant) {
    roundAtDigit(d, significant);
}

}  // namespace sw::xlsx::numfmt
