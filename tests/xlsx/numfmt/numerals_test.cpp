// Chinese numerals of [DBNum1], [DBNum2] and [DBNum3] sections. Each group
// names where its texts come from; where Excel and LibreOffice differ, Excel's
// texts are kept (LibreOffice writes the zero as U+3007 and the decimal point
// as "．" or "点").
#include <gtest/gtest.h>

#include "format_case.h"

namespace sw::xlsx {
namespace {

class ChineseNumerals : public ::testing::TestWithParam<FormatCase> {};
TEST_P(ChineseNumerals, Render) { EXPECT_EQ(render(GetParam()), GetParam().text) << GetParam(); }

constexpr const char* kLower = "[DBNum1][$-804]General";
constexpr const char* kUpper = "[DBNum2][$-804]General";

// Lower case. Excel's converter as recorded by excel-cellformatter (its Chinese
// DBNum1 table, checked against a workbook made in Excel): zero is U+25CB "○",
// the one before ten is kept (一十), one zero stands for a run of inner zeros,
// none at the end, and units go by ten thousands (万, 亿). NUMBERSTRING(…,1),
// Excel's function over the same converter, documents 一十 for 10 and
// 五亿一千五百一十五万五千六百四十三 for 515155643.
INSTANTIATE_TEST_SUITE_P(
    Lower, ChineseNumerals,
    ::testing::Values(
        FormatCase{kLower, 0, "\u25cb"}, FormatCase{kLower, 1, "一"}, FormatCase{kLower, 10, "一十"},
        FormatCase{kLower, 15, "一十五"}, FormatCase{kLower, 20, "二十"}, FormatCase{kLower, 101, "一百\u25cb一"},
        FormatCase{kLower, 110, "一百一十"}, FormatCase{kLower, 1010, "一千\u25cb一十"},
        FormatCase{kLower, 1234, "一千二百三十四"}, FormatCase{kLower, 10000, "一万"},
        FormatCase{kLower, 10001, "一万\u25cb一"}, FormatCase{kLower, 10000100, "一千万\u25cb一百"},
        FormatCase{kLower, 100010000, "一亿\u25cb一万"}, FormatCase{kLower, 123456789, "一亿二千三百四十五万六千七百八十九"},
        FormatCase{kLower, 515155643, "五亿一千五百一十五万五千六百四十三"},
        FormatCase{kLower, 1e12, "一兆"},
        // the minus sign stays as it is
        FormatCase{kLower, -5, "-五"}, FormatCase{kLower, -1234, "-一千二百三十四"}));

// Financial upper case. 123 as 壹佰贰拾叁 is Excel's text quoted by the
// Aspose.Cells documentation and a Stack Overflow question on [DBNum2]; the
// zero 零, 壹拾 and the ten-thousand units as recorded by excel-cellformatter
// (LibreOffice agrees).
INSTANTIATE_TEST_SUITE_P(
    Upper, ChineseNumerals,
    ::testing::Values(FormatCase{kUpper, 123, "壹佰贰拾叁"}, FormatCase{kUpper, 1234, "壹仟贰佰叁拾肆"},
                      FormatCase{kUpper, 0, "零"}, FormatCase{kUpper, 10, "壹拾"}, FormatCase{kUpper, 101, "壹佰零壹"},
                      FormatCase{kUpper, 10001, "壹万零壹"}, FormatCase{kUpper, 123456789, "壹亿贰仟叁佰肆拾伍万陆仟柒佰捌拾玖"},
                      FormatCase{kUpper, -1234, "-壹仟贰佰叁拾肆"}, FormatCase{"[DBNum2][$-804]0", 12345, "壹万贰仟叁佰肆拾伍"}));

// Decimals: digits after the point one by one and the point kept as "." -- the
// "[DBNum2]G/通用格式" amount 6050.09 that Chinese Excel guides quote as
// 陆仟零伍拾.零玖, and excel-cellformatter's converter, which leaves the point.
INSTANTIATE_TEST_SUITE_P(
    Decimals, ChineseNumerals,
    ::testing::Values(FormatCase{kUpper, 6050.09, "陆仟零伍拾.零玖"}, FormatCase{kLower, 12.5, "一十二.五"},
                      FormatCase{kLower, 0.05, "\u25cb.\u25cb五"}, FormatCase{kLower, -0.5, "-\u25cb.五"},
                      FormatCase{"[DBNum1][$-804]0.00", 1234.5, "一千二百三十四.五\u25cb"},
                      FormatCase{"[DBNum1][$-804]0.00", 0, "\u25cb.\u25cb\u25cb"},
                      FormatCase{"[DBNum1][$-804]0.00", -12.3, "-一十二.三\u25cb"},
                      FormatCase{kLower, 1e17, "一E+一十七"}));

// Placeholders and literals. Digits set apart by literals are numbers of their
// own: Excel users write amounts as "[DBNum2]0億0仟0佰0拾0萬0仟0佰0拾0元" and
// "[DBNum2]0角0分" (伍角陆分 for 56). Literal text keeps its digits, as
// excel-cellformatter converts only the number's terms. A thousands separator
// is dropped and the number read whole (as LibreOffice does; no Excel record).
INSTANTIATE_TEST_SUITE_P(
    PlaceholdersAndLiterals, ChineseNumerals,
    ::testing::Values(FormatCase{"[DBNum2]0\"角\"0\"分\"", 56, "伍角陆分"},
                      FormatCase{"[DBNum2]0\"仟\"0\"佰\"0\"拾\"0\"元\"", 2045, "贰仟零佰肆拾伍元"},
                      FormatCase{"[DBNum1][$-804]\"ID1: \"General\" 件\"", 1234, "ID1: 一千二百三十四 件"},
                      FormatCase{"[DBNum1]0\".\"0\"2\"", 12, "一.二2"},
                      FormatCase{"[DBNum2][$-804]#,##0", 1234567, "壹佰贰拾叁万肆仟伍佰陆拾柒"},
                      FormatCase{"[DBNum1]0%", 0.5, "五十%"}, FormatCase{"[DBNum1]# ?/?", 1.5, "一 一/二"},
                      FormatCase{"[DBNum1]0;[DBNum2](0)", -12, "(壹拾贰)"},  // the tag belongs to its section
                      FormatCase{"[DBNum1]0;(0)", -12, "(12)"}));

// Locales. A code without a locale tag follows the system's, taken to be
// Chinese (Chinese Excel saves "[DBNum1]G/通用格式"-style codes without one);
// other locales keep 0-9 (Japanese and Korean numerals are not drawn). The
// Taiwan, Hong Kong and Macau tags take the traditional characters (萬, 億,
// 貳, 參, 陸), as Excel's traditional Chinese numbering and LibreOffice write them.
INSTANTIATE_TEST_SUITE_P(
    Locales, ChineseNumerals,
    ::testing::Values(FormatCase{"[DBNum1]General", 1234, "一千二百三十四"},
                      FormatCase{"[DBNum1][$-zh-CN]General", 1234, "一千二百三十四"},
                      FormatCase{"[$-804][DBNum2]General", 20, "贰拾"},
                      FormatCase{"[DBNum1][$-409]General", 1234, "1234"}, FormatCase{"[DBNum1][$-411]0", 7, "7"},
                      FormatCase{"[DBNum1][$-404]General", 10001, "一萬\u25cb一"},
                      FormatCase{"[DBNum1][$-zh-TW]General", 100010000, "一億\u25cb一萬"},
                      FormatCase{"[DBNum2][$-404]General", 123456789, "壹億貳仟參佰肆拾伍萬陸仟柒佰捌拾玖"},
                      FormatCase{"[DBNum2][$-C04]General", 6050.09, "陸仟零伍拾.零玖"},
                      FormatCase{"[DBNum2][$-zh-HK]General", 20, "貳拾"},
                      FormatCase{"[DBNum1][$-1004]General", 10000, "一万"},  // Singapore: simplified
                      FormatCase{"[dbnum2]general", 3, "叁"}));

// The third form: full-width digits, one for one, as LibreOffice writes
// [DBNum3] for Chinese (excel-cellformatter's [DBNum3] is the same digit swap).
INSTANTIATE_TEST_SUITE_P(
    FullWidth, ChineseNumerals,
    ::testing::Values(FormatCase{"[DBNum3][$-804]General", 1234, "１２３４"},
                      FormatCase{"[DBNum3][$-804]General", 0, "０"},
                      FormatCase{"[DBNum3][$-804]General", -12.5, "-１２.５"},
                      FormatCase{"[DBNum3][$-804]0.00", 1234.5, "１２３４.５０"},
                      FormatCase{"[DBNum3][$-404]00000", 123, "００１２３"}));

// Dates and times. Excel's zh-CN date type [DBNum1][$-804]yyyy"年"m"月"d"日"
// shows 二○○一年三月十四日 as its sample; its time types
// [DBNum1][$-804]h"时"mm"分" and [DBNum1][$-804]AM/PMh"时"mm"分" show 13:30:55
// as 十三时三十分 and 下午一时三十分: years digit by digit, other parts as
// numbers without the one of 10 to 19. LibreOffice agrees on the dates.
constexpr const char* kChineseDate = "[DBNum1][$-804]yyyy\"年\"m\"月\"d\"日\"";
constexpr double k133055 = (13 * 3600 + 30 * 60 + 55) / 86400.0;
INSTANTIATE_TEST_SUITE_P(
    Dates, ChineseNumerals,
    ::testing::Values(
        FormatCase{kChineseDate, 36964, "二\u25cb\u25cb一年三月十四日"},
        FormatCase{kChineseDate, 45000, "二\u25cb二三年三月十五日"},
        FormatCase{kChineseDate, 44205, "二\u25cb二一年一月九日"}, FormatCase{kChineseDate, 44896, "二\u25cb二二年十二月一日"},
        FormatCase{"[DBNum1][$-804]yyyy\"年\"m\"月\"d\"日\"", 0, "一九\u25cb四年一月一日", true},
        FormatCase{"[DBNum1][$-804]h\"时\"mm\"分\";@", k133055, "十三时三十分"},
        FormatCase{"[DBNum1][$-804]AM/PMh\"时\"mm\"分\";@", k133055, "下午一时三十分"},
        FormatCase{"[DBNum1][$-804]h\"时\"mm\"分\"ss\"秒\"", 5 / 1440.0, "\u25cb时五分\u25cb秒"},
        FormatCase{"[DBNum1]yy\"年\"mm\"月\"dd\"日\"", 36964, "\u25cb一年三月十四日"},
        FormatCase{"[DBNum1]m\"月\"d\"日\" aaaa", 45000, "三月十五日 星期三"},
        FormatCase{"[DBNum1][h]\"小时\"", 1.25, "三十小时"},
        FormatCase{"[DBNum1]ss.00", 1.25 / 86400, "一.二五"},
        FormatCase{"[DBNum2][$-804]yyyy\"年\"m\"月\"d\"日\"", 45000, "贰零贰叁年叁月拾伍日"},
        FormatCase{"[DBNum3][$-804]yyyy\"年\"m\"月\"d\"日\"", 45000, "２０２３年３月１５日"},
        FormatCase{"[DBNum1][$-404]yyyy\"年\"m\"月\"d\"日\"", 45000, "二\u25cb二三年三月十五日"},
        FormatCase{"[DBNum1][$-409]yyyy\"年\"m\"月\"d\"日\"", 45000, "2023年3月15日"}));

TEST(ChineseNumeralsCode, GeneralWithNumeralsIsNoPlainGeneral) {
    EXPECT_FALSE(FormatCode::parse("[DBNum1]General").isGeneral());
    EXPECT_TRUE(FormatCode::parse("[DBNum1][$-409]General").format(1234, false) == "1234");
}

}  // namespace
}  // namespace sw::xlsx
