// Rows paired by key when most keys are in one sheet only: the table of keys
// outgrows the room it starts with and still pairs every row.

#include <gtest/gtest.h>

#include <string>

#include "compare/key_matching.h"

namespace sw {
namespace {

using xlsx::TextGrid;

TEST(KeyMatching, PairsEveryRowWhenFewKeysAreShared) {
    // Old keys k0..k2999, new keys k2000..k7999 in reverse: a thousand shared.
    TextGrid oldRows, newRows;
    for (int k = 0; k < 3000; ++k) {
        oldRows.addRow();
        oldRows.addEntry("k" + std::to_string(k));
    }
    for (int k = 7999; k >= 2000; --k) {
        newRows.addRow();
        newRows.addEntry("k" + std::to_string(k));
    }
    const KeyColumns key{{0}, {0}, kNoRow, kNoRow};
    const KeyMatch match = matchKeyTexts(oldRows, newRows, key, [](auto&, auto&, KeyMatch&) {});

    EXPECT_FALSE(match.repeated);
    ASSERT_EQ(match.oldOfNew.size(), 6000u);
    for (std::int32_t n = 0; n < 6000; ++n) {
        const int k = 7999 - n;
        EXPECT_EQ(match.oldOfNew[std::size_t(n)], k < 3000 ? k : kNoRow) << "new row " << n;
    }
    ASSERT_EQ(match.deleted.size(), 2000u);
    for (std::int32_t o = 0; o < 2000; ++o) EXPECT_EQ(match.deleted[std::size_t(o)], o);
}

TEST(KeyMatching, RepeatedKeysPairInOrderAndTheRestAreInserted) {
    // Once a key's old rows are all paired, its later new rows still find the key.
    TextGrid oldRows, newRows;
    for (const char* k : {"a", "b", "a", "d"}) {
        oldRows.addRow();
        oldRows.addEntry(k);
    }
    for (const char* k : {"a", "a", "a", "b", "c", "c", "a"}) {
        newRows.addRow();
        newRows.addEntry(k);
    }
    const KeyColumns key{{0}, {0}, kNoRow, kNoRow};
    const KeyMatch match = matchKeyTexts(oldRows, newRows, key, [](auto&, auto&, KeyMatch&) {});

    EXPECT_TRUE(match.repeated);
    EXPECT_EQ(match.oldOfNew, (std::vector<std::int32_t>{0, 2, kNoRow, 1, kNoRow, kNoRow, kNoRow}));
    EXPECT_EQ(match.deleted, (std::vector<std::int32_t>{3}));
}

}  // namespace
}  // namespace sw
