// Rows paired by key, and the store of their key texts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compare/key_matching.h"

namespace sw {
namespace {

// Most keys in one sheet only: the table of keys outgrows the room it starts with.
TEST(KeyMatching, PairsEveryRowWhenFewKeysAreShared) {
    // Old keys k0..k2999, new keys k2000..k7999 in reverse: a thousand shared.
    KeyTexts oldRows(1), newRows(1);
    for (int k = 0; k < 3000; ++k) oldRows.add("k" + std::to_string(k));
    for (int k = 7999; k >= 2000; --k) newRows.add("k" + std::to_string(k));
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
    KeyTexts oldRows(1), newRows(1);
    for (const char* k : {"a", "b", "a", "d"}) oldRows.add(k);
    for (const char* k : {"a", "a", "a", "b", "c", "c", "a"}) newRows.add(k);
    const KeyColumns key{{0}, {0}, kNoRow, kNoRow};
    const KeyMatch match = matchKeyTexts(oldRows, newRows, key, [](auto&, auto&, KeyMatch&) {});

    EXPECT_TRUE(match.repeated);
    EXPECT_EQ(match.oldOfNew, (std::vector<std::int32_t>{0, 2, kNoRow, 1, kNoRow, kNoRow, kNoRow}));
    EXPECT_EQ(match.deleted, (std::vector<std::int32_t>{3}));
}

}  // namespace
}  // namespace sw

namespace sw {
namespace {

// Texts around the ends of small blocks: empty ones before the first block and
// between others, one that fills a block exactly, longer ones given blocks of their own.
TEST(KeyTexts, EveryTextReadsBackWhateverBlockItLandsIn) {
    const std::vector<std::string> texts = {"", "", "abc", "", "defgh", "ij", "", std::string(8, 'x'),
                                            std::string(20, 'y'), "", "k", std::string(7, 'z'), "l", ""};
    for (const std::size_t parts : {std::size_t{1}, std::size_t{2}, std::size_t{7}}) {
        KeyTexts keys(parts, 8);
        for (const std::string& text : texts) keys.add(text);
        ASSERT_EQ(keys.size(), texts.size() / parts);
        for (std::size_t i = 0; i < keys.size() * parts; ++i)
            EXPECT_EQ(keys.at(i / parts, i % parts), texts[i]) << "text " << i << ", " << parts << " parts";
    }
}

TEST(KeyTexts, ManyRowsInTheRealBlockSize) {
    KeyTexts keys(2);
    for (int r = 0; r < 200000; ++r) {
        keys.add("ORD-" + std::to_string(r));
        keys.add(r % 3 == 0 ? "" : std::to_string(r * 7));
    }
    ASSERT_EQ(keys.size(), 200000u);
    for (int r = 0; r < 200000; r += 997) {
        EXPECT_EQ(keys.at(std::size_t(r), 0), "ORD-" + std::to_string(r));
        EXPECT_EQ(keys.at(std::size_t(r), 1), r % 3 == 0 ? "" : std::to_string(r * 7));
    }
}

}  // namespace
}  // namespace sw
