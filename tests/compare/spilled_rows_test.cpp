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
#include "compare/spilled_windows.h"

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

void append(SpilledRows& spill, TextGrid::Row row) {
    std::vector<std::string_view> texts;
    row.viewsInto(texts);
    spill.append(texts);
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
    for (const TextGrid::Row row : grid) append(*spill, row);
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
    for (const TextGrid::Row row : grid) append(*spill, row);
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

// A walk along many rows: more than the feed holds of whole chunks, so later
// rows are copied; every row handed out stays as it was until forgotten.
TEST(SpilledRows, AWalkKeepsEveryRowItWasHandedUntilForgotten) {
    constexpr int kRows = 20'000;
    const auto textsOf = [](int r) {
        std::vector<std::string> texts;
        for (int c = 0; c < 10; ++c) texts.push_back(std::to_string(r) + "·列" + std::to_string(c) + std::string(r % 13, 'x'));
        return texts;
    };
    std::unique_ptr<SpilledRows> spill = SpilledRows::open();
    ASSERT_NE(spill, nullptr);
    for (int r = 0; r < kRows; ++r) {
        const std::vector<std::string> texts = textsOf(r);
        spill->append(std::vector<std::string_view>(texts.begin(), texts.end()));
    }
    std::vector<int> order(kRows);
    for (int r = 0; r < kRows; ++r) order[std::size_t(r)] = r;
    std::vector<int> shuffled = order;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(11));
    SpilledRowFeed feed(*spill);
    for (const auto& [name, rows] : {std::pair{"in order", order}, {"shuffled", shuffled}}) {
        SCOPED_TRACE(name);
        std::vector<TextGrid::Row> handed;
        for (const int r : rows) handed.push_back(feed.row(r));
        for (std::size_t i = 0; i < rows.size(); ++i) ASSERT_TRUE(handed[i] == textsOf(rows[i])) << "row " << rows[i];
        feed.forget();
    }
    EXPECT_FALSE(feed.failed());
}

// Every part of a window comes back, its texts from the rows spilled beside it.
TEST(SpilledWindows, WindowsComeBackWhole) {
    std::vector<xlsx::SheetWindow> windows(3);
    windows[0].endRow = 4;
    windows[0].data.rows = TextGrid{{"a", "", "c"}, {}, {"报表"}};
    windows[0].data.cellStyles = {{{1, 3}, {3, 5}}, {}, {{2, 7}}};
    windows[0].data.rowStyles = {0, 4};
    windows[0].data.rowHeights = {0, 30.5, 0};
    windows[0].data.numbersUnderTextSections = {{}, {}, {1, 2}};
    windows[1].data.firstRow = 4;  // a window without texts
    windows[1].endRow = 9;
    windows[1].data.rowHeights = {0, 0, 12};
    windows[2].data.firstRow = 9;
    windows[2].data.rows = TextGrid{{}, {"x", "y"}};
    windows[2].data.merged_ = {"A1:B2", "C9:D10"};
    for (xlsx::SheetWindow& window : windows) {
        window.data.columns = {{1, 2, 20.5, 3}, {5, 5, 0, 1}};
        window.data.defaultColumnWidth = 11;
        window.data.defaultRowHeight = 18;
        window.data.defaultRowHeightCustom = true;
        window.data.maxColumn = 5;
    }

    std::unique_ptr<SpilledRows> texts = SpilledRows::open();
    std::unique_ptr<SpilledWindows> spill = SpilledWindows::open();
    ASSERT_TRUE(texts && spill);
    for (const xlsx::SheetWindow& window : windows) {
        spill->append(window);
        texts->appendEmpty(std::size_t(window.data.firstRow - 1) - texts->size());
        for (const TextGrid::Row row : window.data.rows) append(*texts, row);
    }
    std::size_t seen = 0;
    ASSERT_TRUE(spill->forEach(*texts, [&](const xlsx::SheetWindow& back) {
        const xlsx::SheetWindow& sent = windows[seen++];
        EXPECT_EQ(back.endRow, sent.endRow);
        const xlsx::SheetData &a = back.data, &b = sent.data;
        EXPECT_EQ(a.firstRow, b.firstRow);
        EXPECT_EQ(a.rows, b.rows);
        EXPECT_EQ(a.rowStyles, b.rowStyles);
        EXPECT_EQ(a.rowHeights, b.rowHeights);
        EXPECT_EQ(a.numbersUnderTextSections, b.numbersUnderTextSections);
        EXPECT_EQ(a.mergedRanges(), b.mergedRanges());
        EXPECT_EQ(a.columnCount(), b.columnCount());
        EXPECT_EQ(a.defaultRowHeightCustom, b.defaultRowHeightCustom);
        for (int row = a.firstRow; row < a.firstRow + 3; ++row) {
            EXPECT_EQ(a.rowHeight(row), b.rowHeight(row)) << row;
            for (int col = 1; col <= 6; ++col) {
                EXPECT_EQ(a.styleIdAt(col, row), b.styleIdAt(col, row)) << row << "," << col;
                EXPECT_EQ(a.columnWidth(col), b.columnWidth(col)) << col;
            }
        }
        return true;
    }));
    EXPECT_EQ(seen, windows.size());
}

}  // namespace
}  // namespace sw
