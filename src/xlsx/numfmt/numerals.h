#pragma once
// Chinese numerals of [DBNum1], [DBNum2] and [DBNum3] sections: the digits a
// section renders are rewritten after rendering, so that the plain paths
// stay as they are.
//
// The forms, as spreadsheets show 1234 and 6050.09:
//   Lower     一千二百三十四, 六千○五十.○九 (zero ○; 10 is 一十)
//   Upper     壹仟贰佰叁拾肆, 陆仟零伍拾.零玖 (zero 零; 10 is 壹拾)
//   FullWidth １２３４, ６０５０.０９ (digit for digit)
// Whole numbers count in units of ten thousand (万, 亿, 兆, 京), write one
// zero where zeros stand between other digits, and none at the end; digits
// after the decimal point go one by one, and the point itself stays ".".
// Date parts are whole numbers that drop the "one" of 10 to 19 (十五日);
// years go digit by digit (二○二三年).

#include <cstdint>
#include <string_view>

#include "xlsx/numfmt/text_buffer.h"

namespace sw::xlsx::numfmt {

enum class NumeralForm : std::uint8_t { None, Lower, Upper, FullWidth };

struct Numerals {
    NumeralForm form = NumeralForm::None;
    bool traditional = false;  // 萬, 億, 貳, 參, ... of the Taiwan, Hong Kong and Macau locales
};

// Literal text of a number section is shown as written, digits and points
// included: before rendering, those characters are swapped for bytes no
// format code can hold (XML forbids them), and restored by
// appendNumeralText.
void maskLiteralDigits(std::string& text);

// A rendered number text with its digits in numerals: every run of digits
// after a decimal point digit by digit, every other run as a whole number
// (thousands separators between its digits dropped).
void appendNumeralText(std::string_view text, Numerals numerals, TextBuffer& out);

// ASCII digits as one whole number; `datePart` drops the "one" of 10 to 19.
void appendNumeralNumber(std::string_view digits, Numerals numerals, bool datePart, TextBuffer& out);

// ASCII digits one by one.
void appendNumeralDigits(std::string_view digits, Numerals numerals, TextBuffer& out);

}  // namespace sw::xlsx::numfmt
