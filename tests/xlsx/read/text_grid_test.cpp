// The flat text grid and the builder that fills it as cells arrive.

#include "xlsx/read/text_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <sstream>

#include "xlsx/read/text_grid_builder.h"

namespace sw::xlsx {
namespace {

struct Placed {
    std::size_t row, col;
    std::string text;
};

TextGrid build(const std::vector<Placed>& cells, std::uint64_t maxEntries = 1000) {
    TextGridBuilder builder(maxEntries);
    for (const Placed& p : cells) EXPECT_TRUE(builder.place(p.row, p.col, p.text)) << p.row << "," << p.col;
    return builder.finish();
}

TEST(TextGridBuilder, PlacesTextsInAnyOrderTheLaterOneWinning) {
    struct Case {
        const char* name;
        std::vector<Placed> cells;
        TextGrid expected;
    };
    const Case cases[] = {
        {"reading order", {{0, 0, "a"}, {0, 1, "b"}, {1, 0, "c"}}, {{"a", "b"}, {"c"}}},
        {"gaps become empty rows and entries", {{1, 2, "x"}, {3, 0, ""}}, {{}, {"", "", "x"}, {}, {""}}},
        {"a row before the last", {{2, 0, "late"}, {0, 1, "early"}}, {{"", "early"}, {}, {"late"}}},
        {"a cell before the last of its row", {{0, 3, "d"}, {0, 1, "b"}}, {{"", "b", "", "d"}}},
        {"the same cell twice", {{0, 0, "first"}, {0, 1, "x"}, {0, 0, "second"}}, {{"second", "x"}}},
        {"reading order again after going back", {{1, 0, "b"}, {0, 0, "a"}, {1, 1, "c"}, {2, 0, "d"}},
         {{"a"}, {"b", "c"}, {"d"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(build(c.cells), c.expected) << c.name;
}

TEST(TextGridBuilder, CountsEmptyRowsAndEntriesAgainstTheCap) {
    TextGridBuilder builder(10);
    EXPECT_TRUE(builder.place(4, 4, "x"));   // 5 rows + 5 entries
    EXPECT_FALSE(builder.place(5, 0, "y"));  // one row and one entry more
    TextGridBuilder nested(10);
    EXPECT_TRUE(nested.place(1, 0, "x"));
    EXPECT_TRUE(nested.place(0, 0, "y"));     // nested from here on
    EXPECT_FALSE(nested.place(0, 20, "z"));
}

TEST(TextGrid, KeepsLongAndEmptyTextsAcrossBlocks) {
    // Texts around and beyond the size of one block of characters, empty texts
    // before the first block and between blocks.
    const std::string big(70 * 1024, 'b');
    const std::string nearlyBlock(64 * 1024 - 3, 'n');
    TextGrid grid;
    grid.addRow();
    grid.addEmptyEntries(2);
    grid.addEntry(nearlyBlock);
    grid.addEntry("abcd");  // does not fit the rest of the block
    grid.addEntry("");
    grid.addEntry(big);
    grid.addRow();
    grid.addEntry("tail");
    ASSERT_EQ(grid.size(), 2u);
    const std::vector<std::string> first{"", "", nearlyBlock, "abcd", "", big};
    EXPECT_TRUE(grid[0] == first);
    EXPECT_TRUE(grid[1] == std::vector<std::string>{"tail"});
    const TextGrid copy = grid;
    EXPECT_EQ(copy, grid);
    EXPECT_EQ(grid.entryCount(), 7u);
}

std::unique_ptr<char[]> textOf(std::string_view text) {
    auto bytes = std::make_unique<char[]>(text.size());
    std::copy(text.begin(), text.end(), bytes.get());
    return bytes;
}

TEST(TextGrid, FromPartsTakesTheTextsAsTheyLieAndGrowsOn) {
    const std::vector<std::uint32_t> rowSizes{2, 0, 3}, lengths{1, 0, 3, 0, 2};
    std::optional<TextGrid> grid = TextGrid::fromParts(rowSizes, lengths, textOf("abcdef"), 6);
    ASSERT_TRUE(grid.has_value());
    EXPECT_EQ(*grid, (TextGrid{{"a", ""}, {}, {"bcd", "", "ef"}}));
    grid->addRow();
    grid->addEntry("");
    grid->addEntry("more");
    EXPECT_EQ(*grid, (TextGrid{{"a", ""}, {}, {"bcd", "", "ef"}, {"", "more"}}));

    EXPECT_EQ(TextGrid::fromParts(std::vector<std::uint32_t>{0, 0}, {}, nullptr, 0), (TextGrid{{}, {}}));
    // Parts that do not add up: more lengths than the rows hold, texts too short or too long.
    EXPECT_FALSE(TextGrid::fromParts(rowSizes, std::vector<std::uint32_t>{1, 0, 3, 0, 2, 0}, textOf("abcdef"), 6));
    EXPECT_FALSE(TextGrid::fromParts(rowSizes, lengths, textOf("abcde"), 5));
    EXPECT_FALSE(TextGrid::fromParts(rowSizes, lengths, textOf("abcdefg"), 7));
}

TEST(TextGrid, ComparesByContentAndPrintsReadably) {
    const TextGrid a{{"x", ""}, {}};
    EXPECT_EQ(a, (TextGrid{{"x", ""}, {}}));
    EXPECT_FALSE(a == (TextGrid{{"x"}, {}}));
    EXPECT_FALSE(a == (TextGrid{{"x", ""}}));
    std::ostringstream out;
    out << a;
    EXPECT_EQ(out.str(), R"([["x",""],[]])");
}

}  // namespace
}  // namespace sw::xlsx
