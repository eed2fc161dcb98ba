#pragma once
// Display texts of numbers: the General rule and number-format codes.

#include <memory>
#include <string>
#include <string_view>

namespace sw::xlsx {

// The General text of a number: the shortest plain decimal form that reads
// back as the same double. When that form has more than 15 characters without
// its point (a minus sign counts), the number is rounded to 15 significant
// digits, trailing zeros dropped, and written in exponent form with at least
// two exponent digits ("1.23456789012346E+17", "1E-20") when its decimal
// exponent is below -4 or 15 and more, in plain form otherwise ("0.3").
// Infinities and NaN, which no cell can hold, give "#NUM!".
std::string formatGeneral(double value);

// Whether a number's stored text ("42", "-0.125") is already its General text,
// so that a cell can show it as it stands: plain digits with nothing needless
// (no '+', no leading zeros, no zeros after the last decimal, no "-0") and at
// most 15 characters without the point. Such a text has at most 15
// significant digits, so it is the shortest form that reads back as its number.
bool isOwnGeneralText(std::string_view stored);

// The en-US code of a built-in format id; empty for General and unknown ids.
std::string_view builtinFormatCode(int id);

// The code with its text section (see FormatCode::hasTextSection) replaced
// by a plain "@", everything else as written: a number's display text written
// as text then shows as it is. Empty when the code has no such section.
std::string withPlainTextSection(std::string_view code);

// A parsed format code (ECMA-376 number format syntax, en-US texts). Parsing
// never fails: a code that cannot be parsed (an open quote or bracket, more
// than four sections, a malformed condition) behaves as General. Parse once
// per code and reuse: format() does no parsing.
//
// Where a spreadsheet would fill the cell with '#' (a date or time of a
// negative serial or one after 9999-12-31, or a number that no conditional
// section takes), format() gives the General text instead, so that a change
// of the value still shows. "General" inside a code is the General text above.
class FormatCode {
public:
    static FormatCode parse(std::string_view code);
    FormatCode();
    ~FormatCode();
    FormatCode(FormatCode&&) noexcept;
    FormatCode& operator=(FormatCode&&) noexcept;
    FormatCode(const FormatCode&);
    FormatCode& operator=(const FormatCode&);

    bool isGeneral() const;
    // Whether text cells are shown through a section that changes their text:
    // a fourth section, or a last section of text only, other than a plain "@".
    bool hasTextSection() const;
    // The text a spreadsheet shows for `value` under this code; `date1904`
    // selects the workbook's 1904 date system for date and time sections.
    std::string format(double value, bool date1904) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sw::xlsx
