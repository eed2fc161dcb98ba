#pragma once
// The parsed form of a format code: up to four sections, each a list of
// tokens plus the layout facts the renderer needs.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "xlsx/numfmt/numerals.h"

namespace sw::xlsx::numfmt {

enum class TokenKind : std::uint8_t {
    Literal,      // text shown as is
    Comma,        // ',' until the layout pass decides: grouping, scaling or literal
    Digit,        // '0', '#' or '?' placeholder
    Point,        // the decimal point of a number
    Percent,      // '%', shown and scaling by 100
    Exponent,     // E+ / E- with its exponent digits
    Slash,        // fraction bar
    Text,         // '@'
    General,      // "General" inside a code
    Year,
    EraYear,      // e: the year of the Japanese era, or the plain year outside Japanese dates
    Era,          // g, gg, ggg: the Japanese era's letter, first character or name
    Month,        // m / mm as month number, mmm.. as name
    Minute,
    Day,
    Hour,
    Second,
    SubSecond,    // the ".0" digits after seconds
    AmPm,         // AM/PM, A/P or 上午/下午: `text` before noon, `pmText` after
    WeekdayCn,    // aaa / aaaa: the Chinese day of the week
    ElapsedHour,  // [h]
    ElapsedMinute,
    ElapsedSecond,
};

enum class DigitGroup : std::uint8_t { Integer, Fraction, Numerator, Denominator };

struct Token {
    TokenKind kind = TokenKind::Literal;
    DigitGroup group = DigitGroup::Integer;  // Digit: the part of the number it shows
    int index = 0;         // Digit: position within its group, from the left
    char placeholder = 0;  // Digit: '0', '#' or '?'
    bool signAlways = false;  // Exponent: E+ shows '+' for positive exponents
    int width = 0;         // letters of a date part; digits of an exponent or sub-second
    int fixedDenominator = 0;  // Slash: a written denominator such as 16, else 0
    std::string text;      // Literal; AmPm: the morning text
    std::string pmText;    // AmPm: the afternoon text
};

enum class SectionKind : std::uint8_t { Number, Scientific, Fraction, DateTime, Text };

// The language of month and day names: a locale tag's, English without one.
enum class DateNames : std::uint8_t { English, Simplified, Traditional, Japanese, Korean };

enum class Compare : std::uint8_t { None, Less, LessEqual, Greater, GreaterEqual, Equal, NotEqual };

struct Condition {
    Compare op = Compare::None;
    double limit = 0;
    bool holds(double v) const;
    bool present() const { return op != Compare::None; }
    // True when every number it admits is negative.
    bool admitsOnlyNegatives() const;
    // True when every number it rejects is zero or negative.
    bool rejectsOnlyNonPositives() const;
};

struct Section {
    SectionKind kind = SectionKind::Number;
    Condition condition;
    std::vector<Token> tokens;

    // Number, Scientific and Fraction layout.
    int integerDigits = 0;     // placeholders before the point (or the fraction's whole part)
    int fractionDigits = 0;    // placeholders after the point
    bool grouping = false;     // thousands separators
    int powerOfTen = 0;        // +2 per percent, -3 per scaling comma
    bool engineering = false;  // scientific with an exponent that is a multiple of integerDigits
    // Fraction layout.
    int numeratorDigits = 0;
    int denominatorDigits = 0;
    int fixedDenominator = 0;
    std::string denominatorPlaceholders;  // e.g. "??" or "00", in order
    double maxDenominator = 9;  // largest denominator the placeholders can show
    bool hasWholePart = false;
    bool numeratorShowsZero = false;  // a '0' among the numerator's placeholders: a zero fraction is shown, not blanked
    std::size_t fractionBegin = 0;  // tokens blanked when the fraction is 0: gap, numerator, bar, denominator
    std::size_t fractionEnd = 0;
    // DateTime layout.
    int subSecondDigits = 0;
    bool twelveHour = false;
    bool japaneseEra = false;  // [$-411] or an era part: e counts years of the era
    bool chineseLocale = false;  // [$-804] and the other Chinese locales: AM/PM as 上午/下午
    DateNames dateNames = DateNames::English;  // mmm, mmmm, mmmmm, ddd, dddd
    // [DBNum1] to [DBNum3] under a Chinese locale tag, or under none (the
    // system's locale, taken to be Chinese): digits shown as Chinese numerals.
    Numerals numerals;
};

struct ParsedCode {
    bool valid = false;
    std::vector<Section> sections;
};

ParsedCode parseCode(std::string_view code);

}  // namespace sw::xlsx::numfmt
