// What row alignment sees of a row: its key and its likeness to another row.

#include <gtest/gtest.h>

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
