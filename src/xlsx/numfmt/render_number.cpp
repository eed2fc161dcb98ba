// Numbers under digit placeholders: plain, scientific and fractions.
#include <charconv>
#include <cmath>

#include "xlsx/numfmt/decimal.h"
#include "xlsx/numfmt/numfmt.h"
#include "xlsx/numfmt/render.h"

namespace sw::xlsx::numfmt {
namespace {

// A placeholder with no digit to show: '0' shows a zero, '?' a space, '#' nothing.
void appendPadding(char placeholder, TextBuffer& out) {
    if (placeholder == '0') out.push_back('0');
    else if (placeholder == '?') out.push_back(' ');
}

// Appends digit `c` standing `fromRight` places left of the units digit.
void appendGroupedDigit(char c, int fromRight, bool grouping, TextBuffer& out) {
    out.push_back(c);
    if (grouping && fromRight > 0 && fromRight % 3 == 0) out.push_back(',');
}

Decimal scaled(double magnitude, int powerOfTen) {
    Decimal d = shownDecimal(magnitude);
    if (!d.isZero()) d.pointPos += powerOfTen;
    return d;
}

// Digits before the point, without leading zeros ("" below 1), kept in `out`.
std::string_view integerDigits(const Decimal& d, TextBuffer& out) {
    appendIntegerDigits(d, out);
    return out.view();
}

// Fraction placeholder `index`: its digit while significant digits remain,
// otherwise what the placeholder shows for a trailing zero.
void appendFractionDigit(const Token& t, const Decimal& d, TextBuffer& out) {
    const int at = d.pointPos + t.index;
    if (at < d.count) {
        out.push_back(d.digitAt(at));
    } else {
        appendPadding(t.placeholder, out);
    }
}

void appendExponent(const Token& t, int exponent, TextBuffer& out) {
    out.push_back('E');
    if (exponent < 0) out.push_back('-');
    else if (t.signAlways) out.push_back('+');
    const std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
    for (int i = static_cast<int>(digits.size()); i < t.width; ++i) out.push_back('0');
    out += digits;
}

// Digit placeholders that align to the right (integer part, numerator):
// placeholder `index` of `count` shows its digit of `digits`, the first one
// also every digit that has no placeholder of its own.
void appendRightAligned(const Token& t, int count, std::string_view digits, bool grouping, TextBuffer& out) {
    const auto len = static_cast<int>(digits.size());
    const int fromRight = count - 1 - t.index;
    if (t.index == 0 && len > fromRight) {
        for (int k = 0; k < len - fromRight; ++k) appendGroupedDigit(digits[static_cast<std::size_t>(k)], len - 1 - k, grouping, out);
    } else if (fromRight < len) {
        appendGroupedDigit(digits[static_cast<std::size_t>(len - 1 - fromRight)], fromRight, grouping, out);
    } else if (t.placeholder == '0') {
        appendGroupedDigit('0', fromRight, grouping, out);
    } else {
        appendPadding(t.placeholder, out);
    }
}

// The shared walk over a section's tokens once the digits are known.
struct NumberParts {
    std::string_view integer;
    const Decimal* fraction = nullptr;
    int exponent = 0;
    double magnitude = 0;
};

void appendTokens(const Section& sec, const NumberParts& parts, TextBuffer& out) {
    for (const Token& t : sec.tokens) {
        switch (t.kind) {
            case TokenKind::Literal: out += t.text; break;
            case TokenKind::Digit:
                if (t.group == DigitGroup::Integer) {
                    appendRightAligned(t, sec.integerDigits, parts.integer, sec.grouping, out);
                } else {
                    appendFractionDigit(t, *parts.fraction, out);
                }
                break;
            case TokenKind::Point: out.push_back('.'); break;
            case TokenKind::Percent: out.push_back('%'); break;
            case TokenKind::Exponent: appendExponent(t, parts.exponent, out); break;
            case TokenKind::General:
            case TokenKind::Text: out += formatGeneral(parts.magnitude); break;
            default: break;
        }
    }
}

// --- fractions ---

struct Fraction {
    double numerator = 0;
    double denominator = 1;
};

double distance(double x, const Fraction& f) { return std::fabs(x - f.numerator / f.denominator); }

// The fraction closest to x among those whose denominator fits. Walking the
// continued fraction of x, the closest one is the last convergent that fits
// or, where the next convergent's denominator is too large, the largest
// semiconvergent between them that still fits (0.3 with one digit: 2/7, which
// the convergents 1/3 and 3/10 skip). A tie keeps the smaller denominator.
Fraction bestFraction(double x, double maxDenominator) {
    Fraction before{1, 0};
    Fraction last{std::floor(x), 1};
    double rest = x - last.numerator;
    for (int step = 0; step < 64 && rest > 0; ++step) {
        const double b = 1 / rest;
        const double a = std::floor(b);
        const Fraction next{a * last.numerator + before.numerator, a * last.denominator + before.denominator};
        if (next.denominator > maxDenominator) {
            const double k = std::floor((maxDenominator - before.denominator) / last.denominator);
            const Fraction semi{before.numerator + k * last.numerator, before.denominator + k * last.denominator};
            return k >= 1 && distance(x, semi) < distance(x, last) ? semi : last;
        }
        before = last;
        last = next;
        rest = b - a;
    }
    return last;
}

Fraction fractionOf(const Section& sec, double x) {
    if (sec.fixedDenominator > 0) {
        const double d = sec.fixedDenominator;
        return {std::round(x * d), d};
    }
    return bestFraction(x, sec.maxDenominator);
}

// Digits of a whole number; "" for zero.
std::string wholeNumberText(double n) {
    if (n < 1) return {};
    if (n < 1e15) {
        char buf[24];
        const auto res = std::to_chars(buf, buf + sizeof buf, static_cast<unsigned long long>(n));
        return std::string(buf, res.ptr);
    }
    TextBuffer digits;
    return std::string(integerDigits(shownDecimal(n), digits));
}

// The denominator as its placeholders show it: unused '0' placeholders add
// leading zeros ("00/00" shows 3/2 as "03/02"), unused '?' trailing spaces
// ("??/??" shows " 3/2 ").
std::string paddedDenominator(const Section& sec, const std::string& digits) {
    std::string zeros, spaces;
    for (std::size_t i = digits.size(); i < sec.denominatorPlaceholders.size(); ++i) {
        if (sec.denominatorPlaceholders[i] == '0') zeros.push_back('0');
        else if (sec.denominatorPlaceholders[i] == '?') spaces.push_back(' ');
    }
    return zeros + digits + spaces;
}

// Placeholder `index` of `count` shows character `index` of `text`; the last
// one also the rest.
void appendLeftAligned(const Token& t, int count, std::string_view text, TextBuffer& out) {
    const auto len = static_cast<int>(text.size());
    if (t.index >= len) return;
    const int take = t.index == count - 1 ? len - t.index : 1;
    out.append(text.substr(static_cast<std::size_t>(t.index), static_cast<std::size_t>(take)));
}

void appendBlanked(const Token& t, TextBuffer& out) {
    if (t.kind == TokenKind::Literal) {
        for (unsigned char c : t.text) {
            if ((c & 0xC0) != 0x80) out.push_back(' ');
        }
    } else if (t.kind == TokenKind::Slash && t.fixedDenominator > 0) {
        out.append(1 + std::to_string(t.fixedDenominator).size(), ' ');
    } else if (t.kind == TokenKind::Slash || t.kind == TokenKind::Digit) {
        out.push_back(' ');
    }
}

}  // namespace

void renderNumber(const Section& sec, double magnitude, TextBuffer& out) {
    Decimal d = scaled(magnitude, sec.powerOfTen);
    roundToDecimals(d, sec.fractionDigits);
    TextBuffer integer;
    appendTokens(sec, NumberParts{integerDigits(d, integer), &d, 0, magnitude}, out);
}

void renderScientific(const Section& sec, double magnitude, TextBuffer& out) {
    const Decimal d = scaled(magnitude, sec.powerOfTen);
    const int n = sec.integerDigits;
    Decimal mantissa = d;
    int exponent = 0;
    if (!d.isZero()) {
        const int e10 = d.pointPos - 1;
        if (sec.engineering) {
            exponent = (e10 >= 0 ? e10 / n : -((-e10 + n - 1) / n)) * n;
        } else {
            exponent = e10 - (n - 1);
        }
        for (int attempt = 0; attempt < 2; ++attempt) {
            mantissa = d;
            mantissa.pointPos -= exponent;
            roundToDecimals(mantissa, sec.fractionDigits);
            // Rounding up may carry into one more integer digit (9.99 -> 10.0).
            if (mantissa.isZero() || mantissa.pointPos <= (n > 0 ? n : 0)) break;
            exponent += sec.engineering ? n : 1;
        }
    }
    TextBuffer integer;
    appendTokens(sec, NumberParts{integerDigits(mantissa, integer), &mantissa, exponent, magnitude}, out);
}

void renderFraction(const Section& sec, double magnitude, TextBuffer& out) {
    double x = magnitude;
    if (sec.powerOfTen != 0) x *= std::pow(10.0, sec.powerOfTen);
    double whole = 0;
    Fraction f;
    if (sec.hasWholePart) {
        whole = std::floor(x);
        f = fractionOf(sec, x - whole);
        if (f.numerator >= f.denominator) {
            whole += 1;
            f.numerator = 0;
        }
    } else {
        f = fractionOf(sec, x);
    }
    // A zero fraction after a whole number is blanked ("1    " under "# ?/?")
    // unless a '0' placeholder asks for its digit ("1 0/1" under "0 0/0").
    const bool blankFraction = sec.hasWholePart && f.numerator == 0 && !sec.numeratorShowsZero;
    std::string wholeText = wholeNumberText(whole);
    if (blankFraction && wholeText.empty()) wholeText.push_back('0');
    const std::string numerator = f.numerator >= 1 ? wholeNumberText(f.numerator) : std::string("0");
    const std::string denominator = wholeNumberText(f.denominator);
    const std::string denominatorShown = paddedDenominator(sec, denominator);
    for (std::size_t i = 0; i < sec.tokens.size(); ++i) {
        const Token& t = sec.tokens[i];
        if (blankFraction && i >= sec.fractionBegin && i < sec.fractionEnd) {
            appendBlanked(t, out);
            continue;
        }
        switch (t.kind) {
            case TokenKind::Literal: out += t.text; break;
            case TokenKind::Percent: out.push_back('%'); break;
            case TokenKind::Slash:
                out.push_back('/');
                if (t.fixedDenominator > 0) out += denominator;
                break;
            case TokenKind::Digit:
                if (t.group == DigitGroup::Integer) {
                    appendRightAligned(t, sec.integerDigits, wholeText, sec.grouping, out);
                } else if (t.group == DigitGroup::Numerator) {
                    appendRightAligned(t, sec.numeratorDigits, numerator, false, out);
                } else {
                    appendLeftAligned(t, sec.denominatorDigits, denominatorShown, out);
                }
                break;
            case TokenKind::General:
            case TokenKind::Text: out += formatGeneral(magnitude); break;
            default: break;
        }
    }
}

void renderText(const Section& sec, double value, TextBuffer& out) {
    for (const Token& t : sec.tokens) {
        if (t.kind == TokenKind::Literal) out += t.text;
        else if (t.kind == TokenKind::Text || t.kind == TokenKind::General) out += formatGeneral(value);
    }
}

}  // namespace sw::xlsx::numfmt
