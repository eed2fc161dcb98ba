#pragma once
// Rendering one chosen section of a format code. Each function appends the
// text of a number's magnitude; the caller writes any minus sign.

#include <string>

#include "xlsx/numfmt/section.h"
#include "xlsx/numfmt/text_buffer.h"

namespace sw::xlsx::numfmt {

void renderNumber(const Section& sec, double magnitude, TextBuffer& out);
void renderScientific(const Section& sec, double magnitude, TextBuffer& out);
void renderFraction(const Section& sec, double magnitude, TextBuffer& out);
void renderText(const Section& sec, double value, TextBuffer& out);

// Dates and times of a serial number; false (nothing appended) when the serial
// lies outside the calendar (negative or after 9999-12-31).
bool renderDateTime(const Section& sec, double serial, bool date1904, TextBuffer& out);

}  // namespace sw::xlsx::numfmt
