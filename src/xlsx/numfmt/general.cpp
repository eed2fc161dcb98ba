// The General text of a number: what the reader stores for a cell without a
// number format, and what "General" inside a format code shows.
#include <charconv>
#include <cmath>
#include <string_view>

#include "xlsx/numfmt/decimal.h"
#include "xlsx/numfmt/numfmt.h"

namespace sw::xlsx {
namespace {

using numfmt::Decimal;

// Characters of the plain form without its point; the minus sign counts.
int plainLength(const Decimal& d) {
    const int sign = d.negative ? 1 : 0;
    if (d.isZero()) return 1;
    if (d.pointPos > 0) return sign + (d.pointPos > d.count ? d.pointPos : d.count);
    return sign + 1 - d.pointPos + d.count;  // "0", the zeros after the point, the digits
}

void appendPlain(const Decimal& d, std::string& out) {
    if (d.pointPos <= 0) {
        out.push_back('0');
    } else {
        numfmt::appendIntegerDigits(d, out);
    }
    if (d.count > d.pointPos) {
        out.push_back('.');
        for (int i = d.pointPos; i < 0; ++i) out.push_back('0');
        for (int i = d.pointPos > 0 ? d.pointPos : 0; i < d.count; ++i) out.push_back(d.digits[i]);
    }
}

void appendExponential(const Decimal& d, std::string& out) {
    out.push_back(d.digits[0]);
    if (d.count > 1) {
        out.push_back('.');
        out.append(d.digits + 1, d.digits + d.count);
    }
    const int exponent = d.pointPos - 1;
    out.push_back('E');
    out.push_back(exponent < 0 ? '-' : '+');
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10) out.push_back('0');
    out += std::to_string(magnitude);
}

}  // namespace

bool isOwnGeneralText(std::string_view stored) {
    std::size_t i = !stored.empty() && stored[0] == '-' ? 1 : 0;
    const std::size_t intStart = i;
    while (i < stored.size() && stored[i] >= '0' && stored[i] <= '9') ++i;
    const std::size_t intDigits = i - intStart;
    if (intDigits == 0 || (intDigits > 1 && stored[intStart] == '0')) return false;
    bool hasPoint = false;
    if (i < stored.size() && stored[i] == '.') {
        hasPoint = true;
        const std::size_t fracStart = ++i;
        while (i < stored.size() && stored[i] >= '0' && stored[i] <= '9') ++i;
        if (i == fracStart || stored[i - 1] == '0') return false;
    }
    if (i != stored.size() || stored.size() - (hasPoint ? 1 : 0) > static_cast<std::size_t>(numfmt::kMaxShownDigits))
        return false;
    // "-0" reads as zero, shown without its sign.
    return !(intStart == 1 && !hasPoint && stored[1] == '0');
}

std::string formatGeneral(double value) {
    if (!std::isfinite(value)) return "#NUM!";
    // Fast path for most cells: std::to_chars already gives the plain form
    // whenever that is the shorter one.
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    const std::string_view shortest(buf, static_cast<std::size_t>(res.ptr - buf));
    if (res.ec == std::errc() && shortest.find('e') == std::string_view::npos) {
        const bool hasPoint = shortest.find('.') != std::string_view::npos;
        if (shortest.size() - (hasPoint ? 1 : 0) <= static_cast<std::size_t>(numfmt::kMaxShownDigits)) {
            return value == 0 ? std::string("0") : std::string(shortest);
        }
    }
    Decimal d = numfmt::shortestDecimal(value);
    std::string out;
    if (d.isZero()) return "0";
    if (d.negative) out.push_back('-');
    if (plainLength(d) <= numfmt::kMaxShownDigits) {
        appendPlain(d, out);
        return out;
    }
    numfmt::roundToSignificant(d, numfmt::kMaxShownDigits);
    const int exponent = d.pointPos - 1;
    if (exponent < -4 || exponent >= numfmt::kMaxShownDigits) {
        appendExponential(d, out);
    } else {
        appendPlain(d, out);
    }
    return out;
}

}  // namespace sw::xlsx
