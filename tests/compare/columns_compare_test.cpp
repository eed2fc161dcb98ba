// Columns matched on their contents and rows matched by a key column, end to
// end on small workbooks written here: the log text, the count, the filled
// cells and the comments, with the comment option off and on.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compare/compare.h"
#include "diff_fixtures.h"
#include "test_support.h"

namespace sw {
namespace {

using testing::Comments;
using testing::commentsOf;
using testing::filledCells;
using testing::Grid;
using testing::readFile;
using testing::ScratchDir;

struct Options {
    bool alignColumns = false;
    std::string key;
    bool alignRows = false;
};

struct Case {
    const char* name;
    Options options;
    Grid oldRows, newRows;
    std::string lines;  // the pair's part of the log text file
    int count;
    std::vector<std::string> filled;
    Comments comments;  // with the comment option on
};

class ColumnsCompareTest : public ::testing::Test {
protected:
    ColumnsCompareTest() {
        in.srcFile = (dir / "old.xlsx").string();
        in.cmpFile = (dir / "new.xlsx").string();
        in.sheetPairs = {{"Sheet1", "Sheet1", "S"}};
        in.highlightClr = "#FF0000";
        in.keepOriginalFormat = false;
        in.outExcelFile = (dir / "diff.xlsx").string();
        in.outLogFile = (dir / "diff.txt").string();
    }

    void check(const Case& c) {
        for (const bool comments : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (comments ? ", comments" : ""));
            in.alignColumns = c.options.alignColumns;
            in.keyColumns = c.options.key;
            in.alignRows = c.options.alignRows;
            in.showOldInComment = comments;
            testing::writeWorkbook(in.srcFile, c.oldRows);
            testing::writeWorkbook(in.cmpFile, c.newRows);
            std::string log;
            const Status result = CompareFlexibleSheetPairs(in, [&](std::string_view t) { log += t; });
            ASSERT_TRUE(result.ok()) << result.message();

            EXPECT_EQ(readFile(in.outLogFile), "\n=== S ===\n" + c.lines);
            EXPECT_NE(log.find("Sheet对 'S' 差异数: " + std::to_string(c.count) + "\n"), std::string::npos) << log;
            const Result<xlsx::Workbook> diff = xlsx::Workbook::open(in.outExcelFile);
            ASSERT_TRUE(diff.ok());
            const Result<xlsx::SheetData> sheet = diff->readSheet("S");
            ASSERT_TRUE(sheet.ok());
            ASSERT_EQ(sheet->rows.size(), c.newRows.size());  // still the new sheet, in its order
            for (std::size_t r = 0; r < c.newRows.size(); ++r) EXPECT_EQ(sheet->rows[r], c.newRows[r]) << r;
            EXPECT_EQ(filledCells(*sheet, int(c.newRows.size()) + 2), c.filled);
            EXPECT_EQ(commentsOf(in.outExcelFile), comments ? c.comments : Comments{});
        }
    }

    ScratchDir dir;
    CompareInputs in;
};

const std::vector<std::string> H{"ID", "Name", "Qty"};
const std::vector<std::string> r1{"1", "apple", "10"}, r2{"2", "pear", "20"}, r3{"3", "plum", "30"},
    r4{"4", "fig", "40"}, X{"9", "kiwi", "90"};

// "[S] B2:  → x" for a text that came into an empty cell.
std::string added(const std::string& cell, const std::string& text) { return "[S] " + cell + ":  → " + text + "\n"; }

const std::string columnsTitle = "已删除的旧表列: \n";
const std::string rowsTitle = "已删除的旧表行: \n";

TEST_F(ColumnsCompareTest, InsertedDeletedAndRenamedColumns) {
    const Options columns{true, "", false};
    const Case cases[] = {
        {"inserted at the start", columns, {H, r1, r2, r3},
         {{"备注", "ID", "Name", "Qty"}, {"a", "1", "apple", "10"}, {"", "2", "pear", "20"}, {"c", "3", "plum", "30"}},
         added("A1", "备注") + added("A2", "a") + added("A4", "c"), 3, {"A1", "A2", "A4"}, {}},
        {"inserted in the middle", columns, {H, r1, r2, r3},
         {{"ID", "备注", "Name", "Qty"}, {"1", "a", "apple", "10"}, {"2", "", "pear", "20"}, {"3", "c", "plum", "30"}},
         added("B1", "备注") + added("B2", "a") + added("B4", "c"), 3, {"B1", "B2", "B4"}, {}},
        {"inserted at the end", columns, {H, r1, r2, r3},
         {{"ID", "Name", "Qty", "备注"}, {"1", "apple", "10", "a"}, {"2", "pear", "20"}, {"3", "plum", "30", "c"}},
         added("D1", "备注") + added("D2", "a") + added("D4", "c"), 3, {"D1", "D2", "D4"}, {}},
        {"deleted at the start", columns, {H, r1, r2, r3},
         {{"Name", "Qty"}, {"apple", "10"}, {"pear", "20"}, {"plum", "30"}}, "[S] 删除列: 旧表第 A 列: ID\n", 4, {},
         {{"A1", columnsTitle + "第 A 列: ID"}}},
        {"deleted in the middle", columns, {H, r1, r2, r3}, {{"ID", "Qty"}, {"1", "10"}, {"2", "20"}, {"3", "30"}},
         "[S] 删除列: 旧表第 B 列: Name\n", 4, {}, {{"B1", columnsTitle + "第 B 列: Name"}}},
        {"deleted at the end, noted on the last column", columns, {H, r1, r2, r3},
         {{"ID", "Name"}, {"1", "apple"}, {"2", "pear"}, {"3", "plum"}}, "[S] 删除列: 旧表第 C 列: Qty\n", 4, {},
         {{"B1", columnsTitle + "第 C 列: Qty"}}},
        {"one deleted and another inserted", columns, {H, r1, r2, r3},
         {{"ID", "Qty", "备注"}, {"1", "10", "a"}, {"2", "20"}, {"3", "30", "c"}},
         "[S] 删除列: 旧表第 B 列: Name\n" + added("C1", "备注") + added("C2", "a") + added("C4", "c"), 7,
         {"C1", "C2", "C4"}, {{"B1", columnsTitle + "第 B 列: Name"}}},
        {"a header renamed", columns, {H, r1, r2, r3}, {{"ID", "名称", "Qty"}, r1, r2, r3},
         "[S] B1: Name → 名称\n", 1, {"B1"}, {{"B1", "旧数据: \nName"}}},
        {"a header renamed and its contents replaced: deleted and inserted", columns, {H, r1, r2, r3},
         {{"ID", "名称", "Qty"}, {"1", "x", "10"}, {"2", "y", "20"}, {"3", "z", "30"}},
         "[S] 删除列: 旧表第 B 列: Name\n" + added("B1", "名称") + added("B2", "x") + added("B3", "y") +
             added("B4", "z"),
         8, {"B1", "B2", "B3", "B4"}, {{"B1", columnsTitle + "第 B 列: Name"}}},
        {"a column deleted before a renamed header", columns, {H, r1, r2, r3},
         {{"ID", "数量"}, {"1", "10"}, {"2", "20"}, {"3", "30"}},
         "[S] 删除列: 旧表第 B 列: Name\n[S] B1: Qty → 数量\n", 5, {"B1"},
         {{"B1", columnsTitle + "第 B 列: Name\n旧数据: \nQty"}}},
        {"no header row, a column inserted", columns, {{"x", "x", "y"}, {"1", "2", "3"}, {"4", "5", "6"}},
         {{"x", "new", "x", "y"}, {"1", "n", "2", "3"}, {"4", "", "5", "6"}}, added("B1", "new") + added("B2", "n"),
         2, {"B1", "B2"}, {}},
        {"no header row, a column deleted", columns, {{"x", "x", "y"}, {"1", "2", "3"}, {"4", "5", "6"}},
         {{"x", "y"}, {"1", "3"}, {"4", "6"}}, "[S] 删除列: 旧表第 B 列: x\n", 3, {},
         {{"B1", columnsTitle + "第 B 列: x"}}},
        {"with rows aligned: a column and a row inserted", {true, "", true}, {H, r1, r2, r3},
         {{"ID", "备注", "Name", "Qty"}, {"1", "a", "apple", "10"}, {"9", "b", "kiwi", "90"}, {"2", "", "pear", "20"},
          {"3", "", "plum", "30"}},
         added("B1", "备注") + added("B2", "a") + added("A3", "9") + added("B3", "b") + added("C3", "kiwi") +
             added("D3", "90"),
         6, {"B1", "B2", "A3", "B3", "C3", "D3"}, {}},
        {"a row inserted at the top and a column in the middle, rows aligned too", {true, "", true},
         {{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}},
         {{"x1", "n0", "x2", "x3"}, {"a", "n1", "b", "c"}, {"d", "", "e", "f"}, {"g", "", "h", "i"}},
         added("A1", "x1") + added("B1", "n0") + added("C1", "x2") + added("D1", "x3") + added("B2", "n1"), 5,
         {"A1", "B1", "C1", "D1", "B2"}, {}},
        {"nothing moved", columns, {H, r1, r2}, {H, r1, {"2", "pear", "25"}}, "[S] C3: 20 → 25\n", 1, {"C3"},
         {{"C3", "旧数据: \n20"}}},
    };
    for (const Case& c : cases) check(c);
}

TEST_F(ColumnsCompareTest, RowsMatchedByKey) {
    const std::vector<std::string> r4e{"4", "fig", "45"};
    const std::string pearDeleted = "[S] 删除行: 旧表第 3 行: 2 | pear | 20\n";
    const Case cases[] = {
        {"re-sorted, key by letters", {false, "A"}, {H, r1, r2, r3, r4}, {H, r3, r1, r4e, r2}, "[S] C4: 40 → 45\n", 1,
         {"C4"}, {{"C4", "旧数据: \n40"}}},
        {"re-sorted, key by header text", {false, "Name"}, {H, r1, r2, r3, r4}, {H, r3, r1, r4e, r2},
         "[S] C4: 40 → 45\n", 1, {"C4"}, {{"C4", "旧数据: \n40"}}},
        {"a header text that also reads as letters", {false, "ID"}, {H, r1, r2, r3, r4}, {H, r3, r1, r4e, r2},
         "[S] C4: 40 → 45\n", 1, {"C4"}, {{"C4", "旧数据: \n40"}}},
        {"a composite key", {false, "A,Name"}, {H, {"1", "apple", "10"}, {"1", "pear", "20"}, {"2", "apple", "30"}},
         {H, {"2", "apple", "30"}, {"1", "pear", "25"}, {"1", "apple", "10"}}, "[S] C3: 20 → 25\n", 1, {"C3"},
         {{"C3", "旧数据: \n20"}}},
        {"keys only in the old sheet", {false, "A"}, {H, r1, r2, r3}, {H, r3, r1}, pearDeleted, 3, {},
         {{"A3", rowsTitle + "第 3 行: 2 | pear | 20"}}},
        {"keys only in the new sheet", {false, "A"}, {H, r1, r2}, {H, r2, X, r1},
         added("A3", "9") + added("B3", "kiwi") + added("C3", "90"), 3, {"A3", "B3", "C3"}, {}},
        {"repeated keys paired in order", {false, "A"}, {H, {"1", "a", "10"}, {"1", "b", "20"}, r2},
         {H, r2, {"1", "b", "20"}, {"1", "a", "10"}},
         "[S] 关键列 A 有重复值，重复的行按出现顺序配对\n[S] B3: a → b\n[S] C3: 10 → 20\n[S] B4: b → a\n[S] C4: 20 → 10\n",
         4, {"B3", "C3", "B4", "C4"},
         {{"B3", "旧数据: \na"}, {"C3", "旧数据: \n10"}, {"B4", "旧数据: \nb"}, {"C4", "旧数据: \n20"}}},
        {"a key repeated in the new sheet only: the second is inserted", {false, "A"}, {H, r1, r2},
         {H, r1, {"1", "apple", "11"}, r2},
         "[S] 关键列 A 有重复值，重复的行按出现顺序配对\n" + added("A3", "1") + added("B3", "apple") + added("C3", "11"), 3,
         {"A3", "B3", "C3"}, {}},
        {"empty keys aligned among themselves", {false, "A"}, {H, r1, {"", "小计", "30"}, r2},
         {H, r2, r1, {" ", "小计", "35"}}, "[S] A4:  →  \n[S] C4: 30 → 35\n", 2, {"A4", "C4"},
         {{"C4", "旧数据: \n30"}}},
        {"blanks around a key", {false, "A"}, {H, r1, r2}, {H, {"2 ", "pear", "20"}, {"\u30001", "apple", "10"}},
         "[S] A2: 2 → 2 \n[S] A3: 1 → \u30001\n", 2, {"A2", "A3"}, {{"A2", "旧数据: \n2"}, {"A3", "旧数据: \n1"}}},
        {"a title above the header, rows aligned too", {false, "Name", true}, {{"订单"}, H, r1, r2},
         {{"订单"}, H, r2, {"1", "apple", "15"}}, "[S] C4: 10 → 15\n", 1, {"C4"}, {{"C4", "旧数据: \n10"}}},
        {"columns aligned too", {true, "ID"}, {H, r1, r2},
         {{"ID", "备注", "Name", "Qty"}, {"2", "", "pear", "20"}, {"1", "a", "apple", "15"}},
         added("B1", "备注") + added("B3", "a") + "[S] D3: 10 → 15\n", 3, {"B1", "B3", "D3"},
         {{"D3", "旧数据: \n10"}}},
        {"a deleted column and a deleted row counted once", {true, "A"}, {H, r1, r2, r3},
         {{"ID", "Qty"}, {"3", "30"}, {"1", "10"}}, "[S] 删除列: 旧表第 B 列: Name\n" + pearDeleted, 6, {},
         {{"A3", rowsTitle + "第 3 行: 2 | pear | 20"}, {"B1", columnsTitle + "第 B 列: Name"}}},
    };
    for (const Case& c : cases) check(c);
}

TEST_F(ColumnsCompareTest, AMissingKeyColumnComparesByPosition) {
    const std::string positional = "[S] A2: 1 → 2\n[S] B2: apple → pear\n[S] C2: 10 → 20\n"
                                   "[S] A3: 2 → 1\n[S] B3: pear → apple\n[S] C3: 20 → 10\n";
    const std::vector<std::string> filled{"A2", "B2", "C2", "A3", "B3", "C3"};
    const Comments old{{"A2", "旧数据: \n1"}, {"B2", "旧数据: \napple"}, {"C2", "旧数据: \n10"},
                       {"A3", "旧数据: \n2"}, {"B3", "旧数据: \npear"}, {"C3", "旧数据: \n20"}};
    const Case cases[] = {
        {"no such header", {false, "订单号"}, {H, r1, r2}, {H, r2, r1},
         "[S] 找不到关键列 订单号，按位置对比\n" + positional, 6, filled, old},
        {"letters beyond the columns", {false, "E"}, {H, r1, r2}, {H, r2, r1},
         "[S] 找不到关键列 E，按位置对比\n" + positional, 6, filled, old},
        {"one part of a composite key", {false, "A,订单号"}, {H, r1, r2}, {H, r2, r1},
         "[S] 找不到关键列 A,订单号，按位置对比\n" + positional, 6, filled, old},
    };
    for (const Case& c : cases) check(c);
}

}  // namespace
}  // namespace sw
