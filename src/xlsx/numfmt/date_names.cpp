// Month and day names per language, as Windows spreadsheets show them under
// [$-804], [$-404], [$-411] and [$-412].
#include "xlsx/numfmt/date_names.h"

#include <array>
#include <cstddef>

#include "xlsx/numfmt/parse_steps.h"

namespace sw::xlsx::numfmt {
namespace {

using Months = std::array<std::string_view, 12>;
using Days = std::array<std::string_view, 7>;

struct NameTable {
    const Months& shortMonths;
    const Months& months;
    const Days& shortDays;
    const Days& days;
};

constexpr Months kEnglishMonths = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
constexpr Months kEnglishShortMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr Days kEnglishDays = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr Days kEnglishShortDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Chinese months are written in numerals, the same in both scripts; mmm
// shows the same name as mmmm (十一月 for both under [$-804]). Short day
// names are those of current Windows (周六, 週六); older versions showed the
// bare numeral (六). No record of Excel under [$-404] was found: its names
// are Windows' Traditional Chinese ones.
constexpr Months kChineseMonths = {"一月", "二月", "三月", "四月", "五月",   "六月",
                                   "七月", "八月", "九月", "十月", "十一月", "十二月"};
constexpr Days kChineseDays = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
constexpr Days kSimplifiedShortDays = {"周日", "周一", "周二", "周三", "周四", "周五", "周六"};
constexpr Days kTraditionalShortDays = {"週日", "週一", "週二", "週三", "週四", "週五", "週六"};

// No record was found of what mmm shows under [$-411] and [$-412]: like
// Chinese, the short month is taken to be the full name.
constexpr Months kJapaneseMonths = {"1月", "2月", "3月", "4月",  "5月",  "6月",
                                    "7月", "8月", "9月", "10月", "11月", "12月"};
constexpr Days kJapaneseDays = {"日曜日", "月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日"};
constexpr Days kJapaneseShortDays = {"日", "月", "火", "水", "木", "金", "土"};

constexpr Months kKoreanMonths = {"1월", "2월", "3월", "4월",  "5월",  "6월",
                                  "7월", "8월", "9월", "10월", "11월", "12월"};
constexpr Days kKoreanDays = {"일요일", "월요일", "화요일", "수요일", "목요일", "금요일", "토요일"};
constexpr Days kKoreanShortDays = {"일", "월", "화", "수", "목", "금", "토"};

NameTable tableOf(DateNames names) {
    switch (names) {
        case DateNames::Simplified: return {kChineseMonths, kChineseMonths, kSimplifiedShortDays, kChineseDays};
        case DateNames::Traditional: return {kChineseMonths, kChineseMonths, kTraditionalShortDays, kChineseDays};
        case DateNames::Japanese: return {kJapaneseMonths, kJapaneseMonths, kJapaneseShortDays, kJapaneseDays};
        case DateNames::Korean: return {kKoreanMonths, kKoreanMonths, kKoreanShortDays, kKoreanDays};
        case DateNames::English: break;
    }
    return {kEnglishShortMonths, kEnglishMonths, kEnglishShortDays, kEnglishDays};
}

std::string_view firstCharacter(std::string_view name) {
    return name.substr(0, codePointLength(static_cast<unsigned char>(name.front())));
}

}  // namespace

std::string_view monthName(DateNames names, int month, int width) {
    const NameTable table = tableOf(names);
    const auto i = static_cast<std::size_t>(month - 1);
    if (width == 3) return table.shortMonths[i];
    // No record was found of mmmmm under an East Asian tag: like the English
    // initial, the first character of the full name.
    if (width == 5) return firstCharacter(table.months[i]);
    return table.months[i];
}

std::string_view dayName(DateNames names, int weekday, int width) {
    const NameTable table = tableOf(names);
    const auto i = static_cast<std::size_t>(weekday);
    return width == 3 ? table.shortDays[i] : table.days[i];
}

}  // namespace sw::xlsx::numfmt
