#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <limits>

#include "xlsx/numfmt/numfmt.h"

namespace sw::xlsx {
namespace {

struct GeneralCase {
    double value;
    const char* text;
};

class GeneralText : public ::testing::TestWithParam<GeneralCase> {};

TEST_P(GeneralText, MatchesStoredTextRule) {
    EXPECT_EQ(formatGeneral(GetParam().value), GetParam().text) << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GeneralText,
    ::testing::Values(
        GeneralCase{0, "0"}, GeneralCase{-0.0, "0"}, GeneralCase{1, "1"}, GeneralCase{-1.5, "-1.5"},
        GeneralCase{0.1 + 0.2, "0.3"},  // 0.30000000000000004: 18 characters, so 15 digits
        GeneralCase{123456789012345678.0, "1.23456789012346E+17"},
        GeneralCase{0.0001, "0.0001"}, GeneralCase{0.00001, "0.00001"},
        GeneralCase{1e-20, "1E-20"},  // 22 characters in plain form
        GeneralCase{1.5e-10, "0.00000000015"}  /* 12 characters */, GeneralCase{123456789012345.0, "123456789012345"},
        GeneralCase{1234567890123456.0, "1.23456789012346E+15"},
        // the minus sign counts: 16 characters, rounded to 15 digits, still plain below 1E+15
        GeneralCase{-123456789012345.0, "-123456789012345"},
        GeneralCase{-12345678901234.56, "-12345678901234.6"},
        GeneralCase{100000000000000000000.0, "1E+20"}, GeneralCase{1e15, "1E+15"},
        GeneralCase{123456.7890123456, "123456.789012346"},
        GeneralCase{0.1234567890123456, "0.123456789012346"},
        GeneralCase{0.00012345678901234567, "0.000123456789012346"},
        GeneralCase{0.000012345678901234567, "1.23456789012346E-05"},
        GeneralCase{9.9999999999999999e14, "1E+15"}, GeneralCase{1.0000000000000002, "1"},
        GeneralCase{42.0, "42"}, GeneralCase{3.14159, "3.14159"}, GeneralCase{1e300, "1E+300"}));

// A stored text taken as its own General text must be exactly what the
// General rule makes of its number.
TEST(GeneralText, StoredTextsShownAsTheyStandAreTheirGeneralTexts) {
    struct Case {
        const char* stored;
        bool own;
    };
    const Case cases[] = {
        {"0", true}, {"42", true}, {"-1.5", true}, {"0.0001", true}, {"0.00000000015", true},
        {"123456789012345", true}, {"-12345678901234", true}, {"99999999999999.9", true},
        {"-123456789012345", false},  // 16 characters with the sign
        {"1000000000000000", false}, {"-0", false}, {"-0.0", false}, {"1.0", false}, {"1.", false},
        {"01", false}, {".5", false}, {"+1", false}, {"1E3", false}, {"1e-05", false}, {"", false}, {"-", false},
        {"0.30000000000000004", false}, {"1 ", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isOwnGeneralText(c.stored), c.own) << c.stored;
        if (c.own) {
            EXPECT_EQ(formatGeneral(std::strtod(c.stored, nullptr)), c.stored);
        }
    }
    // Numbers across magnitudes written the way spreadsheets store them.
    std::uint64_t state = 12345;
    for (int i = 0; i < 20000; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const double magnitude = std::pow(10.0, static_cast<double>(state >> 40) / (1 << 24) * 24 - 12);
        const double value = (state & 1 ? -1 : 1) * std::round(magnitude * 1000) / 1000;
        char text[64];
        const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr;
        const std::string stored(text, end);
        if (isOwnGeneralText(stored)) {
            EXPECT_EQ(formatGeneral(value), stored);
        }
    }
}

TEST(GeneralText, NonFiniteShowsNumError) {
    EXPECT_EQ(formatGeneral(std::numeric_limits<double>::infinity()), "#NUM!");
    EXPECT_EQ(formatGeneral(std::nan("")), "#NUM!");
}

}  // namespace
}  // namespace sw::xlsx
