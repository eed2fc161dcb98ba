// Rows moved into a scratch file come back exactly as they went in, read in any
// order: short and long texts, empty rows and texts, rows larger than the
// blocks the file is read in.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "compare/spilled_rows.h"

namespace sw {
namespace {

using xlsx::TextGrid;

// Row r of a sheet with rows of every kind, some spanning several read blocks.
std::vector<std::string> rowTexts(int r) {
    switch (r % 7) {
    case 0: return {};
    case 1: return {"", "", ""};
    case 2: return {"报表 " + std::to_string(r), "", "x"};
    case 3: return {std::string(70'000 + r, 'a' + r % 26)};
    case 4: return std::vector<std::string>(300, std::to_string(r));
    default: return {std::to_string(r), "Zürich", std::string(r % 50, 'b')};
    }
}

TEST(SpilledRows, RowsComeBackAsWrittenInAnyOrder) {
    constexpr int kRows = 2000;
    TextGrid grid;
    for (int r = 0; r < kRows; ++r) {
        grid.addRow();
        for (const std::string& text : rowTexts(r)) grid.addEntry(text);
    }
    std::unique_ptr<SpilledRows> spill = SpilledRows::open();
    ASSERT_NE(spill, nullptr);
    spill->appendEmpty(3);
    for (const TextGrid::Row row : grid) spill->append(row);
    ASSERT_EQ(spill->size(), std::size_t(kRows + 3));

    std::vector<int> order(kRows);
    for (int r = 0; r < kRows; ++r) order[std::size_t(r)] = r;
    std::vector<int> backwards(order.rbegin(), order.rend());
    std::vector<int> shuffled = order;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    std::vector<std::string_view> texts;
    for (const auto& [name, rows] : {std::pair{"forwards", order}, {"backwards", backwards}, {"shuffled", shuffled}}) {
        SCOPED_TRACE(name);
        for (const int r : rows) {
            ASSERT_TRUE(spill->read(r + 3, texts));
            const std::vector<std::string> expected = rowTexts(r);
            ASSERT_EQ(std::vector<std::string>(texts.begin(), texts.end()), expected) << "row " << r;
        }
        ASSERT_TRUE(spill->read(1, texts));
        EXPECT_TRUE(texts.empty());
    }
}

TEST(SpilledRows, FedRowsStayValidUntilForgotten) {
    std::unique_ptr<SpilledRows> spill = SpilledRows::open();
    ASSERT_NE(spill, nullptr);
    const TextGrid grid{{"a", "b"}, {}, {"c"}};
    for (const TextGrid::Row row : grid) spill->append(row);
    SpilledRowFeed feed(*spill);
    const TextGrid::Row first = feed.row(0);
    const TextGrid::Row last = feed.row(2);
    for (int i = 0; i < 1000; ++i) (void)feed.row(i % 3);  // later rows leave earlier ones alone
    EXPECT_EQ(first, grid[0]);
    EXPECT_EQ(last, grid[2]);
    EXPECT_EQ(feed.row(1), grid[1]);
    feed.forget();
    EXPECT_EQ(feed.row(2), grid[2]);
    EXPECT_FALSE(feed.failed());
}

}  // namespace
}  // namespace sw
