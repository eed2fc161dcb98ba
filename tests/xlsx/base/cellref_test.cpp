#include "xlsx/base/cellref.h"

#include <gtest/gtest.h>

using namespace sw::xlsx;

TEST(ColumnLetters, BijectiveBase26) {
    struct Case { int col; const char* letters; };
    for (auto c : {Case{1, "A"}, Case{26, "Z"}, Case{27, "AA"}, Case{52, "AZ"}, Case{53, "BA"},
                   Case{702, "ZZ"}, Case{703, "AAA"}, Case{16384, "XFD"}, Case{16385, ""}, Case{0, ""}}) {
        EXPECT_EQ(columnLetters(c.col), c.letters) << c.col;
        if (*c.letters) {
            EXPECT_EQ(columnNumber(c.letters), c.col);
        }
    }
    EXPECT_EQ(columnNumber("XFE"), std::nullopt);
    EXPECT_EQ(columnNumber("xfd"), 16384);
}

TEST(CellReference, ParsesAndRefusesOutsideTheSheet) {
    EXPECT_EQ(parseCellReference("B7"), (CellPos{2, 7}));
    EXPECT_EQ(parseCellReference("XFD1048576"), (CellPos{16384, 1048576}));
    for (const char* bad : {"XFE1", "A1048577", "A0", "A", "7", "A01", "$A$1", "A1B", ""})
        EXPECT_EQ(parseCellReference(bad), std::nullopt) << bad;
    EXPECT_EQ(cellReference(28, 3), "AB3");
    EXPECT_EQ(cellReference(1, 0), "");
}

TEST(RangeReference, SingleCellIsFirstAndLast) {
    EXPECT_EQ(parseRangeReference("A1:C3"), (CellRange{{1, 1}, {3, 3}}));
    EXPECT_EQ(parseRangeReference("D4"), (CellRange{{4, 4}, {4, 4}}));
    EXPECT_EQ(parseRangeReference("A1:"), std::nullopt);
    EXPECT_EQ(rangeReference(CellRange{{1, 1}, {3, 3}}), "A1:C3");
}
