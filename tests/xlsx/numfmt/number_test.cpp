// Numbers under custom codes; expectations are what Excel shows.
#include <gtest/gtest.h>

#include "format_case.h"

namespace sw::xlsx {
namespace {

class DigitsAndSeparators : public ::testing::TestWithParam<FormatCase> {};
TEST_P(DigitsAndSeparators, Render) { EXPECT_EQ(render(GetParam()), GetParam().text) << GetParam(); }
INSTANTIATE_TEST_SUITE_P(
    Cases, DigitsAndSeparators,
    ::testing::Values(
        FormatCase{"0", 1.5, "2"}, FormatCase{"0", -2.5, "-3"}, FormatCase{"0", 2.4, "2"},
        FormatCase{"0.00", 1.005, "1.01"},  // rounds on the decimal text, not the binary value
        FormatCase{"0.00", 1.234, "1.23"}, FormatCase{"0.00", -0.001, "-0.00"},
        FormatCase{"0", 123456789012345678.0, "123456789012346000"},
        FormatCase{"0.000", 0.1 + 0.2, "0.300"},
        FormatCase{"#,##0", 1234567, "1,234,567"}, FormatCase{"#,##0", 0, "0"}, FormatCase{"#,##0", 999.5, "1,000"},
        FormatCase{"#,##0.00", -1234.567, "-1,234.57"}, FormatCase{"#,##0.00000", 1000000, "1,000,000.00000"},
        FormatCase{"#,###", 0, ""}, FormatCase{"#,###", -1, "-1"}, FormatCase{"0,000,000", 12, "0,000,012"},
        FormatCase{"#", 0, ""}, FormatCase{"#.##", 0, "."}, FormatCase{"#.##", 1, "1."}, FormatCase{"#.##", -1, "-1."},
        FormatCase{"#.00", 0.5, ".50"}, FormatCase{"#0.#", 0, "0."}, FormatCase{"#0.#", 12.34, "12.3"},
        FormatCase{"0.##", 1.007, "1.01"}, FormatCase{"0.##", -1.008, "-1.01"}, FormatCase{"0.##", 1.1, "1.1"},
        FormatCase{"0.##", 1000000000000.01, "1000000000000.01"},
        FormatCase{"0.0?", 3, "3.0 "}, FormatCase{"???", 5, "  5"}, FormatCase{"?.??", 1000, "1000.  "},
        FormatCase{"00000", 123, "00123"}, FormatCase{"000-00-0000", 123456789, "123-45-6789"},
        FormatCase{"#,##0,", 1234567, "1,235"}, FormatCase{"0.0,,", 1234567, "1.2"},
        FormatCase{"#,##0,,\"M\"", 1234567890, "1,235M"}, FormatCase{"#,", 1000, "1"}, FormatCase{"#,", 1.5, ""},
        FormatCase{"0%", 0.5, "50%"}, FormatCase{"0.00%", 0.12345, "12.35%"}, FormatCase{"0%%", 0.5, "5000%%"},
        FormatCase{"#%", 0.0049, "%"}, FormatCase{"0.0%", -0.0125, "-1.3%"},
        FormatCase{"?.?", 0, " . "}, FormatCase{"???.?0?", 0, "   . 0 "}, FormatCase{"???.?#?", 0.1, "   .1 "},
        FormatCase{"??.??", 1.123, " 1.12"}, FormatCase{"???.?0?", 1.1, "  1.10 "},
        FormatCase{"#.0000,,,", 1234567890, "1.2346"}, FormatCase{"#.0000,", 0.99, ".0010"},
        FormatCase{"#.0000,,", 123.456, ".0001"}, FormatCase{"###,###", 0.99, "1"}, FormatCase{"#,###.00", 0.99, ".99"}));

class SectionsAndConditions : public ::testing::TestWithParam<FormatCase> {};
TEST_P(SectionsAndConditions, Render) { EXPECT_EQ(render(GetParam()), GetParam().text) << GetParam(); }
INSTANTIATE_TEST_SUITE_P(
    Cases, SectionsAndConditions,
    ::testing::Values(
        // a negative number in its own section loses its sign
        FormatCase{"0.00;(0.00)", -1.5, "(1.50)"}, FormatCase{"0;0", -1.1, "1"}, FormatCase{"0;0", 0, "0"},
        FormatCase{"\"foo\";\"bar\";\"baz\"", 1, "foo"}, FormatCase{"\"foo\";\"bar\";\"baz\"", -1, "bar"},
        FormatCase{"\"foo\";\"bar\";\"baz\"", 0, "baz"}, FormatCase{"\"foo\";\"bar\"", 0, "foo"},
        FormatCase{"\"foo\";\"bar\";@", 0, "foo"}, FormatCase{"0;-0;\"zero\";@", 0, "zero"},
        FormatCase{"0;;", -5, ""}, FormatCase{";;;", 5, ""}, FormatCase{"0;[Red]-0", -5, "-5"},
        // one section: the minus sign goes in front of everything
        FormatCase{"\"The value is \"0", -5, "-The value is 5"}, FormatCase{"\"$\"#,##0.00", -1234.567, "-$1,234.57"},
        // conditions
        FormatCase{"[>=100]\"big\";\"small\"", 150, "big"}, FormatCase{"[>=100]\"big\";\"small\"", 50, "small"},
        FormatCase{"[<0]\"neg\";[>0]\"pos\";\"zero\"", 1, "pos"}, FormatCase{"[<0]\"neg\";[>0]\"pos\";\"zero\"", 0, "zero"},
        FormatCase{"[<0.1]0.000;[<1]0.00;0.0", 0.05, "0.050"}, FormatCase{"[<0.1]0.000;[<1]0.00;0.0", 0.5, "0.50"},
        FormatCase{"[<0.1]0.000;[<1]0.00;0.0", 5, "5.0"},
        FormatCase{"[<=-1]0;[<1]0.0000;0.0", -1.5, "2"},      // admits only negatives: no sign
        FormatCase{"[>=1]0.00;0.000", -0.5, "-0.500"},        // the rest may be positive: sign kept
        FormatCase{"[>0]0;0", -5, "5"}, FormatCase{"[>-10]0;0", -5, "-5"},
        FormatCase{"0;[<-5]0", -10, "10"}, FormatCase{"0;[<-5]0", 5, "5"},
        FormatCase{"[<1]\"low \"0.0;0", -5, "-low 5.0"}, FormatCase{"[=-1]\"minus one\";0", -1, "minus one"},
        FormatCase{"[>100]\"big\";[<-100]\"small\";0", -5, "-5"},
        FormatCase{"[>100]\"big\";[<-100]\"small\";0", -500, "small"},
        FormatCase{"[>100]\"a\"0;\"b\"0;\"c\"0", 5, "c5"}, FormatCase{"[>100]\"a\"0;\"b\"0;\"c\"0", -5, "b5"},
        FormatCase{"[Blue][>=3000]$#,##0;[Red][<0]$#,##0;$#,##0", 3500, "$3,500"},
        FormatCase{"[Blue][>=3000]$#,##0;[Red][<0]$#,##0;$#,##0", -20, "$20"},
        FormatCase{"[Blue][>=3000]$#,##0;[Red][<0]$#,##0;$#,##0", 20, "$20"},
        // no section takes the number: the General text
        FormatCase{"[>100]0;[<-100]0", 5, "5"}));

class Fractions : public ::testing::TestWithParam<FormatCase> {};
TEST_P(Fractions, Render) { EXPECT_EQ(render(GetParam()), GetParam().text) << GetParam(); }
INSTANTIATE_TEST_SUITE_P(
    Cases, Fractions,
    ::testing::Values(
        FormatCase{"# ?/?", 1, "1    "}, FormatCase{"# ?/?", -1.2, "-1 1/5"}, FormatCase{"# ?/?", 12.3, "12 2/7"},
        FormatCase{"# ?/?", 123.45, "123 4/9"}, FormatCase{"# ?/?", -123.456, "-123 4/9"},
        FormatCase{"# ?/?", 1234.567, "1234 4/7"}, FormatCase{"# ?/?", 0.3, " 2/7"},
        FormatCase{"# ?/?", 1.3, "1 2/7"}, FormatCase{"# ?/?", 2.3, "2 2/7"}, FormatCase{"# ?/?", 5.25, "5 1/4"},
        FormatCase{"# ?/?", 0.99, "1    "}, FormatCase{"# ?/?", 0, "0    "},
        FormatCase{"# ?\?/??", 1, "1      "}, FormatCase{"# ?\?/??", -1.2, "-1  1/5 "},
        FormatCase{"# ?\?/??", 12.3, "12  3/10"}, FormatCase{"# ?\?/??", -12.34, "-12 17/50"},
        FormatCase{"# ?\?/??", 123.45, "123  9/20"}, FormatCase{"# ?\?/??", -123.456, "-123 31/68"},
        FormatCase{"# ?\?/??", 1234.567, "1234 55/97"}, FormatCase{"# ?\?/??", 12345.6789, "12345 55/81"},
        FormatCase{"# ??\?/???", -123.456, "-123  57/125"}, FormatCase{"# ??\?/???", -1234.5678, "-1234  67/118"},
        FormatCase{"# ??\?/???", -12345.67891, "-12345 573/844"},
        FormatCase{"# ?/2", -1.2, "-1    "}, FormatCase{"# ?/2", 12.3, "12 1/2"}, FormatCase{"# ?/4", 123.45, "123 2/4"},
        FormatCase{"# ?/8", -12.34, "-12 3/8"}, FormatCase{"# ?\?/16", -1.2, "-1  3/16"},
        FormatCase{"# ?\?/16", 12345.6789, "12345 11/16"}, FormatCase{"# ?/10", 1, "1     "},
        FormatCase{"# ?\?/100", -123.456, "-123 46/100"}, FormatCase{"# ?\?/100", 1, "1       "},
        FormatCase{"?/?", 0.5, "1/2"}, FormatCase{"?/?", 1.5, "3/2"}, FormatCase{"?/?", 0, "0/1"},
        FormatCase{"0 ?/?", 0.5, "0 1/2"}, FormatCase{"?/4", 1.25, "5/4"},
        // improper fractions: '?' pads the numerator in front and the denominator behind, '0' pads with zeros in front
        FormatCase{"?\?/??", 0, " 0/1 "}, FormatCase{"?\?/??", 1.5, " 3/2 "}, FormatCase{"?\?/??", 4.3, "43/10"},
        FormatCase{"?\?/??", -1.2, "- 6/5 "}, FormatCase{"?\?/??", 1234.567, "119753/97"},
        FormatCase{"?\?/??", -1234.5678, "-100000/81"}, FormatCase{"00/00", 0, "00/01"}, FormatCase{"00/00", 1.5, "03/02"},
        FormatCase{"00/00", 3.4, "17/05"},
        // A zero fraction after a whole number: '?' and '#' placeholders blank it, a '0' in the
        // numerator shows it. Excel shows 1 under "0 0/0" as "1 0/1"; the rest follow the same rule.
        FormatCase{"0 0/0", 1, "1 0/1"}, FormatCase{"# 0/0", 5, "5 0/1"}, FormatCase{"0 00/00", 1, "1 00/01"},
        FormatCase{"0 0/0", 0, "0 0/1"}, FormatCase{"# 0/0", 0, " 0/1"}, FormatCase{"0 0/0", -2, "-2 0/1"},
        FormatCase{"0 0/0", 2.96, "3 0/1"}, FormatCase{"0 0/4", 1, "1 0/4"}, FormatCase{"0 ?/?", 1, "1    "},
        FormatCase{"# ?\?/??", -3, "-3      "}));

// The closest fraction is often no convergent of the value but a fraction
// between the last two (a semiconvergent): 0.7 with one digit is 5/7, not the
// convergent 2/3.
class ClosestFractions : public ::testing::TestWithParam<FormatCase> {};
TEST_P(ClosestFractions, Render) { EXPECT_EQ(render(GetParam()), GetParam().text) << GetParam(); }
INSTANTIATE_TEST_SUITE_P(
    Cases, ClosestFractions,
    ::testing::Values(
        FormatCase{"# ?/?", 2.7, "2 5/7"}, FormatCase{"# ?/?", 5.27, "5 2/7"}, FormatCase{"# ?/?", -3.93, "-3 8/9"},
        FormatCase{"?/?", 0.27, "2/7"}, FormatCase{"# ?\?/??", 1.27, "1 17/63"}, FormatCase{"# ?\?/??", 0.777, " 73/94"},
        FormatCase{"# ?\?/??", 10.4142135623, "10 41/99"}, FormatCase{"?\?/??", 3.14159265358979, "311/99"},
        FormatCase{"# ??\?/???", 2.123, "2 100/813"}, FormatCase{"# ??\?/???", 0.7071067812, " 577/816"}));

class Scientific : public ::testing::TestWithParam<FormatCase> {};
TEST_P(Scientific, Render) { EXPECT_EQ(render(GetParam()), GetParam().text) << GetParam(); }
INSTANTIATE_TEST_SUITE_P(
    Cases, Scientific,
    ::testing::Values(
        FormatCase{"0.00E+00", 12345.6789, "1.23E+04"}, FormatCase{"0.00E+00", -12345.6789, "-1.23E+04"},
        FormatCase{"0.00E+00", 0.000123, "1.23E-04"}, FormatCase{"0.00E+00", 0, "0.00E+00"},
        FormatCase{"0.00E+00", 9.999, "1.00E+01"},  // the carry moves the exponent
        FormatCase{"0.000E+00", 1234500, "1.235E+06"}, FormatCase{"0.0E+0", 1234500, "1.2E+6"},
        FormatCase{"0.000E-00", 1.5, "1.500E00"}, FormatCase{"0.0E-0", 0.015, "1.5E-2"},
        FormatCase{"##0.0E+0", 12345.6789, "12.3E+3"}, FormatCase{"##0.0E+0", 123456.789, "123.5E+3"},
        FormatCase{"##0.0E+0", 1234567, "1.2E+6"}, FormatCase{"##0.0E+0", 0.00123, "1.2E-3"},
        FormatCase{"00.0E+0", 36.5, "36.5E+0"}, FormatCase{"0E+0", 1e100, "1E+100"},
        // engineering forms: the exponent is a multiple of the integer placeholders
        FormatCase{"#0.0E+0", 12345.6789, "1.2E+4"}, FormatCase{"#0.0E+0", 1234.56789, "12.3E+2"},
        FormatCase{"#0.0E+0", -1.23457E-13, "-12.3E-14"}, FormatCase{"###0.0E+0", 0.012345679, "123.5E-4"},
        FormatCase{"####0.0E+0", 12345.6789, "12345.7E+0"}, FormatCase{"####0.0E+0", 123456.789, "1.2E+5"},
        FormatCase{"##0.0E+0", 1.23457E-10, "123.5E-12"}));

class LiteralsFillsTags : public ::testing::TestWithParam<FormatCase> {};
TEST_P(LiteralsFillsTags, Render) { EXPECT_EQ(render(GetParam()), GetParam().text) << GetParam(); }
INSTANTIATE_TEST_SUITE_P(
    Cases, LiteralsFillsTags,
    ::testing::Values(
        FormatCase{"0\" kg\"", 5, "5 kg"}, FormatCase{"\\r0", 1, "r1"}, FormatCase{"0\\%", 5, "5%"},
        FormatCase{"123", 0.7, "123"}, FormatCase{"(0)", 5, "(5)"}, FormatCase{"0_)", 5, "5 "},
        FormatCase{"_(0_)", 5, " 5 "}, FormatCase{"*-0", 5, "5"}, FormatCase{"0*x", 5, "5"},
        FormatCase{"[Red]0.0", 5, "5.0"}, FormatCase{"[Color10]0", 5, "5"}, FormatCase{"[red]0;[BLUE]0", -5, "5"},
        FormatCase{"[$€-407]#,##0.00", 1234.5, "€1,234.50"}, FormatCase{"#,##0.00 [$€-407]", 1234.5, "1,234.50 €"},
        FormatCase{"[$-409]0.0", 2, "2.0"}, FormatCase{"0.00 [$USD]", -1.5, "-1.50 USD"},
        FormatCase{"\"£\"0", 3, "£3"}, FormatCase{"0 \"件\"", 3, "3 件"},
        FormatCase{"General", 0.5, "0.5"}, FormatCase{"[Blue]General", -1, "-1"},
        FormatCase{"\"positive \"General;\"negative \"General", -3.14, "negative 3.14"},
        FormatCase{"\"any\"General", -3.14, "-any3.14"}, FormatCase{"General\" x\"", 2, "2 x"},
        FormatCase{"@", 12.5, "12.5"}, FormatCase{"@@", 1, "1"}, FormatCase{"0;@", -1, "-1"},
        FormatCase{"[DBNum1][$-409]0", 7, "7"}));

// Codes that cannot be parsed show the General text.
class Unparsable : public ::testing::TestWithParam<FormatCase> {};
TEST_P(Unparsable, FallsBackToGeneral) {
    const FormatCode code = FormatCode::parse(GetParam().code);
    EXPECT_TRUE(code.isGeneral());
    EXPECT_EQ(code.format(GetParam().value, false), GetParam().text) << GetParam();
}
INSTANTIATE_TEST_SUITE_P(
    Cases, Unparsable,
    ::testing::Values(FormatCase{"\"open quote", 1.5, "1.5"}, FormatCase{"[Red0", 1.5, "1.5"},
                      FormatCase{"0;0;0;@;0", -2, "-2"}, FormatCase{"[>abc]0", 3, "3"}, FormatCase{"", 0.1 + 0.2, "0.3"},
                      FormatCase{"General", 123456789012345678.0, "1.23456789012346E+17"}));

TEST(FormatCode, CopiesAndMovesKeepTheCode) {
    FormatCode a = FormatCode::parse("0.00");
    FormatCode b = a;
    FormatCode c = std::move(a);
    FormatCode d;
    d = b;
    EXPECT_EQ(b.format(1, false), "1.00");
    EXPECT_EQ(c.format(1, false), "1.00");
    EXPECT_EQ(d.format(1, false), "1.00");
    EXPECT_TRUE(FormatCode().isGeneral());
    EXPECT_FALSE(b.isGeneral());
}

}  // namespace
}  // namespace sw::xlsx
