#pragma once
// Names of months and days of the week in the languages a locale tag can ask for.

#include <string_view>

#include "xlsx/numfmt/section.h"

namespace sw::xlsx::numfmt {

// `month` 1..12; `width` the letters of the month part: 3 the short name,
// 5 its first character, 4 and more the full name.
std::string_view monthName(DateNames names, int month, int width);

// `weekday` 0 (Sunday)..6; `width` 3 the short name, 4 and more the full name.
std::string_view dayName(DateNames names, int weekday, int width);

}  // namespace sw::xlsx::numfmt
