// A format's text section replaced by a plain "@", for a number's display text
// written as text.
#include <gtest/gtest.h>

#include <string>

#include "xlsx/numfmt/numfmt.h"

namespace sw::xlsx {
namespace {

struct TextSectionCase {
    const char* code;
    const char* replaced;  // "" when the code stays as it is
};

std::ostream& operator<<(std::ostream& os, const TextSectionCase& c) { return os << '"' << c.code << '"'; }

class TextSections : public ::testing::TestWithParam<TextSectionCase> {};

// The number sections stay as they were: numbers show as before.
TEST_P(TextSections, ReplacesOnlyASectionThatChangesText) {
    const TextSectionCase& c = GetParam();
    EXPECT_EQ(withPlainTextSection(c.code), c.replaced);
    EXPECT_EQ(FormatCode::parse(c.code).hasTextSection(), *c.replaced != '\0');
    if (*c.replaced == '\0') return;
    const FormatCode before = FormatCode::parse(c.code);
    const FormatCode after = FormatCode::parse(c.replaced);
    for (double v : {1234.5, -1.5, 0.0}) EXPECT_EQ(after.format(v, false), before.format(v, false)) << v;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextSections,
    ::testing::Values(
        TextSectionCase{"_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)", "_(* #,##0_);_(* (#,##0);_(* \"-\"_);@"},
        TextSectionCase{"_ ¥* #,##0.00_ ;_ ¥* -#,##0.00_ ;_ ¥* \"-\"??_ ;_ @_ ",
                        "_ ¥* #,##0.00_ ;_ ¥* -#,##0.00_ ;_ ¥* \"-\"??_ ;@"},
        TextSectionCase{"0.00;-0.00;0;\"<\"@\">\"", "0.00;-0.00;0;@"},
        TextSectionCase{"0;0;0;", "0;0;0;@"},  // an empty text section hides text
        TextSectionCase{"\"a;b\"0;\"c\"@", "\"a;b\"0;@"}, TextSectionCase{"0.00;[Blue]\"x\"@", "0.00;@"},
        TextSectionCase{"\"Dept: \"@", "@"},
        // nothing that changes a text
        TextSectionCase{"0.00", ""}, TextSectionCase{"@", ""}, TextSectionCase{"[Red]@", ""},
        TextSectionCase{"0;-0;0;@", ""}, TextSectionCase{"0;-0;0", ""}, TextSectionCase{"yyyy-mm-dd", ""},
        TextSectionCase{"General", ""}, TextSectionCase{"\"open", ""}));

}  // namespace
}  // namespace sw::xlsx
