// Dates, times and elapsed time; both date systems.
#include <gtest/gtest.h>

#include "format_case.h"

namespace sw::xlsx {
namespace {

constexpr double kDay = 45000;  // 2023-03-15, a Wednesday
constexpr double kSecond = 1.0 / 86400;

class Dates : public ::testing::TestWithParam<FormatCase> {};
TEST_P(Dates, Render) { EXPECT_EQ(render(GetParam()), GetParam().text) << GetParam(); }
INSTANTIATE_TEST_SUITE_P(
    Cases, Dates,
    ::testing::Values(
        FormatCase{"yyyy-mm-dd", kDay, "2023-03-15"}, FormatCase{"m/d/yyyy", kDay, "3/15/2023"},
        FormatCase{"mm/dd/yy", kDay, "03/15/23"}, FormatCase{"d-mmm-yy", kDay, "15-Mar-23"},
        FormatCase{"dddd, mmmm d, yyyy", kDay, "Wednesday, March 15, 2023"}, FormatCase{"ddd mmm", kDay, "Wed Mar"},
        FormatCase{"mmmmm", kDay, "M"}, FormatCase{"mmmmmm", kDay, "March"}, FormatCase{"yyy", kDay, "2023"},
        FormatCase{"y", kDay, "23"}, FormatCase{"e", 0.7, "1900"}, FormatCase{"mm", kDay, "03"},
        FormatCase{"[$-409]mmmm d", kDay, "March 15"}, FormatCase{"yyyy\"年\"m\"月\"d\"日\"", kDay, "2023年3月15日"},
        FormatCase{"[Red]yyyy-mm-dd", kDay, "2023-03-15"},
        // Japanese eras, with [$-411] or an era part in the code
        FormatCase{"[$-411]ggge\"年\"m\"月\"d\"日\";@", 44197, "令和3年1月1日"},
        FormatCase{"ge.m.d", 43585, "H31.4.30"}, FormatCase{"ge.m.d", 43586, "R1.5.1"},
        FormatCase{"[$-411]gge", 31999, "昭62"}, FormatCase{"[$-411]ee", 44197, "03"},
        // Chinese days of the week
        FormatCase{"[$-804]aaaa", kDay, "星期三"}, FormatCase{"yyyy/m/d aaa", kDay, "2023/3/15 三"},
        // the 1900 system: serial 0 is the day before 1900-01-01, serial 60 a leap day that never was
        FormatCase{"yyyy-mm-dd", 0, "1900-01-00"}, FormatCase{"yyyy-mm-dd", 1, "1900-01-01"},
        FormatCase{"yyyy-mm-dd", 59, "1900-02-28"}, FormatCase{"yyyy-mm-dd", 60, "1900-02-29"},
        FormatCase{"yyyy-mm-dd", 61, "1900-03-01"}, FormatCase{"dddd", 1, "Sunday"}, FormatCase{"dddd", 61, "Thursday"},
        FormatCase{"yyyy-mm-dd", 2958465, "9999-12-31"},
        // serials outside the calendar show their General text
        FormatCase{"yyyy-mm-dd", 2958466, "2958466"},
        FormatCase{"yyyy-mm-dd hh:mm", 2958465.9999999, "2958465.9999999"}, FormatCase{"yyyy-mm-dd", -1, "-1"},
        FormatCase{"h:mm", -0.5, "-0.5"}));

// Month and day names follow the locale tag: Chinese, Japanese and Korean
// names under theirs, English without a tag and under every other locale.
constexpr double kSaturday = 45255;  // 2023-11-25

class LocaleNames : public ::testing::TestWithParam<FormatCase> {};
TEST_P(LocaleNames, Render) { EXPECT_EQ(render(GetParam()), GetParam().text) << GetParam(); }
INSTANTIATE_TEST_SUITE_P(
    Cases, LocaleNames,
    ::testing::Values(
        FormatCase{"[$-804]mmmm", kSaturday, "十一月"}, FormatCase{"[$-804]mmm", kSaturday, "十一月"},
        FormatCase{"[$-804]mmmmm", kSaturday, "十"}, FormatCase{"[$-804]dddd", kSaturday, "星期六"},
        FormatCase{"[$-804]ddd", kSaturday, "周六"}, FormatCase{"[$-1004]ddd", kSaturday, "周六"},
        FormatCase{"[$-zh-CN]yyyy\"年\"mmmm", kSaturday, "2023年十一月"},
        FormatCase{"[$-zh-SG]mmm", kDay, "三月"}, FormatCase{"[$-zh-Hans]dddd", kDay, "星期三"},
        FormatCase{"[$-404]ddd", kSaturday, "週六"}, FormatCase{"[$-C04]mmmm", kSaturday, "十一月"},
        FormatCase{"[$-1404]dddd", kSaturday, "星期六"}, FormatCase{"[$-zh-TW]ddd", kDay, "週三"},
        FormatCase{"[$-zh-HK]ddd", kDay, "週三"}, FormatCase{"[$-zh-MO]mmm", kDay, "三月"},
        FormatCase{"[$-zh-Hant]dddd", kDay, "星期三"},
        FormatCase{"[$-411]mmmm", kSaturday, "11月"}, FormatCase{"[$-411]mmm", kDay, "3月"},
        FormatCase{"[$-411]ddd", kSaturday, "土"}, FormatCase{"[$-ja-JP]dddd", kSaturday, "土曜日"},
        FormatCase{"[$-412]mmmm", kSaturday, "11월"}, FormatCase{"[$-412]mmmmm", kSaturday, "1"},
        FormatCase{"[$-412]ddd", kSaturday, "토"}, FormatCase{"[$-ko-KR]dddd", kSaturday, "토요일"},
        // Chinese numerals on top of the names
        FormatCase{"[DBNum1][$-804]yyyy\"年\"mmmm", kSaturday, "二○二三年十一月"},
        FormatCase{"[DBNum1][$-804]d\"日\" ddd", kSaturday, "二十五日 周六"},
        // untagged, the system's locale and other locales: English
        FormatCase{"mmmm dddd", kSaturday, "November Saturday"}, FormatCase{"[$-409]ddd mmm", kSaturday, "Sat Nov"},
        FormatCase{"[$-407]mmmm", kSaturday, "November"}, FormatCase{"[$-F800]dddd", kSaturday, "Saturday"},
        FormatCase{"[DBNum1]mmmm", kSaturday, "November"}));

class TimesAndElapsed : public ::testing::TestWithParam<FormatCase> {};
TEST_P(TimesAndElapsed, Render) { EXPECT_EQ(render(GetParam()), GetParam().text) << GetParam(); }
INSTANTIATE_TEST_SUITE_P(
    Cases, TimesAndElapsed,
    ::testing::Values(
        FormatCase{"h:mm:ss", 0.5, "12:00:00"}, FormatCase{"hh:mm:ss", 0.99999999, "00:00:00"},
        FormatCase{"yyyy-mm-dd hh:mm:ss", kDay + 0.99999999, "2023-03-16 00:00:00"},
        FormatCase{"h:mm", 37799.6 * kSecond, "10:30"},  // 10:29:59.6 rounds to a second first
        FormatCase{"h:mm", 37780 * kSecond, "10:29"},    // then minutes are cut, not rounded
        FormatCase{"h:mm AM/PM", 0, "12:00 AM"}, FormatCase{"h:mm AM/PM", 0.5, "12:00 PM"},
        FormatCase{"hh:mm AM/PM", 0.7, "04:48 PM"}, FormatCase{"h:mm:ss am/pm", 0.75, "6:00:00 PM"},
        FormatCase{"h A/P", 0.75, "6 P"}, FormatCase{"上午/下午h\"时\"mm\"分\"", 0.7, "下午4时48分"},
        FormatCase{"[$-804]AM/PM h:mm", 0.25, "上午 6:00"}, FormatCase{"[$-409]AM/PM h:mm", 0.25, "AM 6:00"}, FormatCase{"h a/p", 0.25, "6 a"}, FormatCase{"A/P", 0.7, "P"},
        // m is a minute after an hour or before a second, a month elsewhere
        FormatCase{"h:m", 0.5 + 5 * 60 * kSecond, "12:5"}, FormatCase{"m:ss", 125 * kSecond, "2:05"},
        FormatCase{"yyyy-m-d h:mm", kDay + 0.5, "2023-3-15 12:00"}, FormatCase{"h \"h\" mm \"m\"", 0.5, "12 h 00 m"},
        FormatCase{"[h]:mm:ss", 1.5, "36:00:00"}, FormatCase{"[h]:mm", 2.75, "66:00"}, FormatCase{"[mm]:ss", 0.5, "720:00"},
        FormatCase{"[ss]", 0.01, "864"}, FormatCase{"[hh]", 0.25, "06"}, FormatCase{"[h]:mm:ss", 12345.6789, "296296:17:37"},
        FormatCase{"mm:ss.0", 1.23456 * kSecond, "00:01.2"}, FormatCase{"ss.000", 1.23456 * kSecond, "01.235"},
        FormatCase{"h:mm:ss.00", 0.9999999, "23:59:59.99"}, FormatCase{"h:mm:ss.00", 0.99999999, "0:00:00.00"}, FormatCase{"mm:ss.0", 59.96 * kSecond, "01:00.0"},
        FormatCase{"[h]:mm:ss.0", 1 + 0.06 * kSecond, "24:00:00.1"}));

class Date1904 : public ::testing::TestWithParam<FormatCase> {};
TEST_P(Date1904, Render) { EXPECT_EQ(render(GetParam()), GetParam().text) << GetParam(); }
INSTANTIATE_TEST_SUITE_P(
    Cases, Date1904,
    ::testing::Values(
        FormatCase{"yyyy-mm-dd", 0, "1904-01-01", true}, FormatCase{"yyyy-mm-dd", 1, "1904-01-02", true},
        FormatCase{"yyyy-mm-dd", 59, "1904-02-29", true}, FormatCase{"dddd", 0, "Friday", true},
        FormatCase{"yyyy-mm-dd ddd", kDay, "2027-03-16 Tue", true}, FormatCase{"yyyy-mm-dd", 2957003, "9999-12-31", true},
        FormatCase{"yyyy-mm-dd", 2957004, "2957004", true}, FormatCase{"h:mm", 0.5, "12:00", true},
        FormatCase{"0.00", 1.5, "1.50", true}));

}  // namespace
}  // namespace sw::xlsx
