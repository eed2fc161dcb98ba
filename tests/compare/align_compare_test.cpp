// The comparison with rows aligned on their contents, end to end on small
// workbooks written here: the log text, the count, the filled cells and the
// comments, with the comment option off and on.

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "compare/compare.h"
#include "diff_fixtures.h"
#include "test_support.h"
#include "xlsx/base/cellref.h"
#include "xlsx/read/workbook.h"
#include "xlsx/write/workbook_writer.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::ScratchDir;
using testing::zipEntries;
using testing::Comments;
using testing::commentsOf;
using testing::filledCells;
using testing::Grid;
using testing::writeWorkbook;

class AlignCompareTest : public ::testing::Test {
protected:
    AlignCompareTest() {
        in.srcFile = (dir / "old.xlsx").string();
        in.cmpFile = (dir / "new.xlsx").string();
        in.sheetPairs = {{"Sheet1", "Sheet1", "S"}};
        in.highlightClr = "#FF0000";
        in.keepOriginalFormat = false;
        in.alignRows = true;
        in.outExcelFile = (dir / "diff.xlsx").string();
        in.outLogFile = (dir / "diff.txt").string();
    }

    void run(const Grid& oldRows, const Grid& newRows) {
        writeWorkbook(in.srcFile, oldRows);
        writeWorkbook(in.cmpFile, newRows);
        log.clear();
        const Status result = CompareFlexibleSheetPairs(in, [this](std::string_view t) { log += t; });
        ASSERT_TRUE(result.ok()) << result.message();
    }

    ScratchDir dir;
    CompareInputs in;
    std::string log;
};

const std::vector<std::string> H{"ID", "Name", "Qty"};
const std::vector<std::string> r1{"1", "apple", "10"}, r2{"2", "pear", "20"}, r3{"3", "plum", "30"},
    r4{"4", "fig", "40"};
const std::vector<std::string> X{"9", "kiwi", "90"}, Y{"8", "lime", "80"}, E{}, T{"Total", "", "100"};

std::string inserted(int row, const std::vector<std::string>& texts) {
    std::string lines;
    for (std::size_t c = 0; c < texts.size(); ++c)
        if (!texts[c].empty()) lines += "[S] " + xlsx::cellReference(int(c + 1), row) + ":  → " + texts[c] + "\n";
    return lines;
}

TEST_F(AlignCompareTest, InsertedDeletedAndModifiedRows) {
    struct Case {
        const char* name;
        Grid oldRows, newRows;
        std::string lines;  // the pair's part of the log text file
        int count;
        std::vector<std::string> filled;
        Comments comments;  // with the comment option on
    };
    const std::string title = "已删除的旧表行: \n";
    std::vector<std::vector<std::string>> manyDeleted{H, {"long", std::string(70, 'x')}};
    std::string manyLines = "[S] 删除行: 旧表第 2 行: long | " + std::string(70, 'x') + "\n";
    for (int i = 2; i <= 12; ++i) {
        manyDeleted.push_back({"d" + std::to_string(i)});
        manyLines += "[S] 删除行: 旧表第 " + std::to_string(i + 1) + " 行: d" + std::to_string(i) + "\n";
    }
    manyDeleted.push_back(r1);
    std::string manyNote = title + "第 2 行: long | " + std::string(53, 'x') + "…";
    for (int i = 2; i <= 10; ++i) manyNote += "\n第 " + std::to_string(i + 1) + " 行: d" + std::to_string(i);
    manyNote += "\n…（共 12 行）";

    const std::vector<std::string> r1e{"1", "apple", "15"}, r2e{"2", "pear", "25"}, r3e{"three", "PLUM", "30"},
        r2x{"two", "pear", "20"};
    const Case cases[] = {
        {"inserted at the top", {H, r1, r2}, {X, H, r1, r2}, inserted(1, X), 3, {"A1", "B1", "C1"}, {}},
        {"inserted in the middle", {H, r1, r2, r3}, {H, r1, X, r2, r3}, inserted(3, X), 3, {"A3", "B3", "C3"}, {}},
        {"inserted at the end", {H, r1, r2}, {H, r1, r2, X}, inserted(4, X), 3, {"A4", "B4", "C4"}, {}},
        {"deleted at the top", {H, r1, r2}, {r1, r2}, "[S] 删除行: 旧表第 1 行: ID | Name | Qty\n", 3, {},
         {{"A1", title + "第 1 行: ID | Name | Qty"}}},
        {"deleted in the middle", {H, r1, r2, r3}, {H, r1, r3}, "[S] 删除行: 旧表第 3 行: 2 | pear | 20\n", 3, {},
         {{"A3", title + "第 3 行: 2 | pear | 20"}}},
        {"deleted at the end", {H, r1, r2, r3}, {H, r1, r2}, "[S] 删除行: 旧表第 4 行: 3 | plum | 30\n", 3, {},
         {{"A3", title + "第 4 行: 3 | plum | 30"}}},
        {"a block inserted and another deleted", {H, r1, r2, r3, r4, T}, {H, X, Y, r1, r2, T},
         inserted(2, X) + inserted(3, Y) + "[S] 删除行: 旧表第 4 行: 3 | plum | 30\n" +
             "[S] 删除行: 旧表第 5 行: 4 | fig | 40\n",
         12, {"A2", "B2", "C2", "A3", "B3", "C3"},
         {{"A6", title + "第 4 行: 3 | plum | 30\n第 5 行: 4 | fig | 40"}}},
        {"a row moved and edited", {H, r1, r2, r3, r4}, {H, r2, r3, r1e, r4},
         "[S] 删除行: 旧表第 2 行: 1 | apple | 10\n" + inserted(4, r1e), 6, {"A4", "B4", "C4"},
         {{"A2", title + "第 2 行: 1 | apple | 10"}}},
        {"rows edited in place, alike or not", {H, r1, r2, r3, r4}, {H, r1, r2e, r3e, r4},
         "[S] C3: 20 → 25\n[S] A4: 3 → three\n[S] B4: plum → PLUM\n", 3, {"C3", "A4", "B4"},
         {{"C3", "旧数据: \n20"}, {"A4", "旧数据: \n3"}, {"B4", "旧数据: \nplum"}}},
        {"repeated empty rows and header rows", {H, r1, r2, E, H, r3, r4, E, T}, {H, r1, r2, H, r3, X, r4, E, T},
         "[S] 删除行: 旧表第 4 行: \n" + inserted(6, X), 3, {"A6", "B6", "C6"}, {{"A4", title + "第 4 行: "}}},
        {"every row changed", {r1, r2}, {X, Y},
         "[S] A1: 1 → 9\n[S] B1: apple → kiwi\n[S] C1: 10 → 90\n[S] A2: 2 → 8\n[S] B2: pear → lime\n"
         "[S] C2: 20 → 80\n",
         6, {"A1", "B1", "C1", "A2", "B2", "C2"},
         {{"A1", "旧数据: \n1"}, {"B1", "旧数据: \napple"}, {"C1", "旧数据: \n10"}, {"A2", "旧数据: \n2"},
          {"B2", "旧数据: \npear"}, {"C2", "旧数据: \n20"}}},
        {"old sheet empty", {}, {H, r1}, inserted(1, H) + inserted(2, r1), 6,
         {"A1", "B1", "C1", "A2", "B2", "C2"}, {}},
        {"new sheet empty", {H, r1}, {},
         "[S] 删除行: 旧表第 1 行: ID | Name | Qty\n[S] 删除行: 旧表第 2 行: 1 | apple | 10\n", 6, {},
         {{"A1", title + "第 1 行: ID | Name | Qty\n第 2 行: 1 | apple | 10"}}},
        {"a deletion before a changed first cell", {H, r1, r2, r3}, {H, r2x, r3},
         "[S] 删除行: 旧表第 2 行: 1 | apple | 10\n[S] A2: 2 → two\n", 4, {"A2"},
         {{"A2", title + "第 2 行: 1 | apple | 10\n旧数据: \n2"}}},
        {"many deleted rows, a long text", manyDeleted, {H, r1}, manyLines, 13, {}, {{"A2", manyNote}}},
    };
    for (const Case& c : cases) {
        for (const bool comments : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (comments ? ", comments" : ""));
            in.showOldInComment = comments;
            run(c.oldRows, c.newRows);
            EXPECT_EQ(readFile(in.outLogFile), "\n=== S ===\n" + c.lines);
            EXPECT_NE(log.find("Sheet对 'S' 差异数: " + std::to_string(c.count) + "\n"), std::string::npos) << log;
            EXPECT_EQ(log.find("行对齐"), std::string::npos);

            const Result<xlsx::Workbook> diff = xlsx::Workbook::open(in.outExcelFile);
            ASSERT_TRUE(diff.ok());
            const Result<xlsx::SheetData> sheet = diff->readSheet("S");
            ASSERT_TRUE(sheet.ok());
            ASSERT_EQ(sheet->rows.size(), c.newRows.size());  // still the new sheet
            for (std::size_t r = 0; r < c.newRows.size(); ++r) EXPECT_EQ(sheet->rows[r], c.newRows[r]) << r;
            EXPECT_EQ(filledCells(*sheet, int(c.newRows.size()) + 2), c.filled);
            EXPECT_EQ(commentsOf(in.outExcelFile), comments ? c.comments : Comments{});
        }
    }
}

TEST_F(AlignCompareTest, AGapTooLargeToAlignIsComparedByPositionAndSaysSo) {
    Grid oldRows{H}, newRows{H};
    std::string lines;
    for (int i = 1; i <= 1100; ++i) {
        oldRows.push_back({"o" + std::to_string(i)});
        newRows.push_back({"n" + std::to_string(i)});
        lines += "[S] A" + std::to_string(i + 1) + ": o" + std::to_string(i) + " → n" + std::to_string(i) + "\n";
    }
    oldRows.push_back(T);
    newRows.push_back(T);
    run(oldRows, newRows);
    const std::string fallback = "行对齐: 第 2–1101 行之间差异过多，按位置对比\n";
    EXPECT_EQ(readFile(in.outLogFile), "\n=== S ===\n" + fallback + lines);
    EXPECT_NE(log.find("\n正在对比: S ...\n" + fallback + "Sheet对 'S' 差异数: 1100\n"), std::string::npos) << log;
}

}  // namespace
}  // namespace sw
