// What row alignment sees of a row: its key and its likeness to another row.

#include <gtest/gtest.h>

#include <string>

#include "compare/row_keys.h"

namespace sw {
namespace {

using xlsx::TextGrid;

TEST(RowKeys, EqualForTheSameTextsWhateverTrailingEmptyCells) {
    const TextGrid rows{{"a", "b"}, {"a", "b", "", ""}, {"ab"}, {"a", "", "b"}, {"b", "a"}, {}, {"", ""}, {"a|b"}};
    const std::vector<std::uint64_t> keys = rowKeys(rows);
    ASSERT_EQ(keys.size(), rows.size());
    EXPECT_EQ(keys[0], keys[1]);
    EXPECT_EQ(keys[5], keys[6]);  // an empty row, whether or not it holds empty texts
    for (std::size_t other : {2, 3, 4, 5, 7}) EXPECT_NE(keys[0], keys[other]) << other;
    EXPECT_EQ(keys[0], rowKey(rows[0]));
}

// A text of each length up to 40 bytes (every way one is read in) against the
// same text with one byte changed, at each place, or with a byte more.
TEST(RowKeys, EveryByteOfATextCounts) {
    for (std::size_t length = 1; length <= 40; ++length) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i) text += char('a' + i % 26);
        const std::uint64_t key = rowKey(TextGrid{{"x", text}}[0]);
        for (std::size_t at = 0; at < length; ++at) {
            std::string changed = text;
            changed[at] = 'Z';
            EXPECT_NE(key, rowKey(TextGrid{{"x", changed}}[0])) << length << " bytes, byte " << at;
        }
        EXPECT_NE(key, rowKey(TextGrid{{"x", text + "a"}}[0])) << length << " bytes";
        EXPECT_NE(key, rowKey(TextGrid{{"x", text.substr(0, length - 1), text.substr(length - 1)}}[0])) << length;
        EXPECT_EQ(key, rowKey(TextGrid{{"x", text, ""}}[0]));
    }
}

TEST(RowKeys, SimilarWhenAtLeastHalfOfTheFilledColumnsAreEqual) {
    struct Case {
        TextGrid rows;  // the old row, then the new one
        bool similar;
    };
    const Case cases[] = {
        {{{"1", "apple", "10"}, {"1", "apple", "15"}}, true},
        {{{"label", "100"}, {"label", "200"}}, true},            // half
        {{{"a", "b", "c"}, {"a", "x", "y"}}, false},             // a third
        {{{"a", "", "c"}, {"a", "b", ""}}, false},               // a third of the filled columns
        {{{"", "x", "", ""}, {"", "x", "", "", "", "y"}}, true},  // half, empty columns left out
        {{{"only old"}, {}}, false},
        {{{}, {}}, false},                                      // nothing to be alike in
    };
    for (const Case& c : cases) EXPECT_EQ(similarRows(c.rows[0], c.rows[1]), c.similar) << c.rows;
}

}  // namespace
}  // namespace sw
