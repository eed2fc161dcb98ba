// Pairs compared by position, with their rows aligned or by a key column are
// compared while the sheets are read. A sheet that turns out damaged deep inside, or that must be
// read whole after all, gives the same result as reading it whole from the start.

#include <gtest/gtest.h>

#include "../xlsx/read/package_builder.h"
#include "compare/compare.h"
#include "test_support.h"

namespace sw::testing {
namespace {

// A worksheet of `rows` rows of three texts; a damaged shared-string reference at `badRow` when given.
std::string sheetBody(int rows, int badRow = 0, const std::string& tag = "") {
    std::string body = "<sheetData>";
    for (int r = 1; r <= rows; ++r) {
        const std::string n = std::to_string(r);
        body += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"inlineStr\"><is><t>" + tag + n + "</t></is></c>";
        body += "<c r=\"B" + n + "\"><v>" + std::to_string(r % 13) + "</v></c>";
        body += r == badRow ? "<c r=\"C" + n + "\" t=\"s\"><v>99</v></c>" : "<c r=\"C" + n + "\" t=\"str\"><v>c</v></c>";
        body += "</row>";
    }
    return body + "</sheetData>";
}

// How the rows of a pair are matched.
enum class Matching { Position, Aligned, Keyed };
constexpr Matching kMatchings[] = {Matching::Position, Matching::Aligned, Matching::Keyed};
const char* nameOf(Matching m) {
    return m == Matching::Position ? "by position" : m == Matching::Aligned ? "rows aligned" : "by key";
}

// A table of `rows` records over four columns (id, group, text, tag) under a
// header row; `edited` drops rows 3000-3019, adds rows at 6000, changes every
// 97th text and, with `columnsEdited`, takes a column out and puts one in.
std::string tableBody(int rows, bool edited, bool columnsEdited = true) {
    const auto cell = [](const std::string& ref, const std::string& text) {
        return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
    };
    const auto letter = [](int col) { return std::string(1, char('A' + col)); };
    std::vector<std::vector<std::string>> table = {{"ID", "Group", "Text", "Tag"}};
    for (int r = 1; r <= rows; ++r)
        table.push_back({"K" + std::to_string(r), "g" + std::to_string(r % 13), "text " + std::to_string(r),
                         r % 5 == 0 ? "" : "t" + std::to_string(r % 7)});
    if (edited) {
        table.erase(table.begin() + 3000, table.begin() + 3020);
        table.insert(table.begin() + 6000, 7, {"N", "new", "row", "x"});
        for (std::size_t r = 0; r < table.size(); ++r) {
            auto& row = table[r];
            if (columnsEdited) {
                row.erase(row.begin() + 1);  // Group deleted
                row.insert(row.begin() + 2, r == 0 ? "Added" : "a" + std::to_string(r % 3));
            }
            if (r % 97 == 0 && r > 0) row[columnsEdited ? 1 : 2] += " changed";
        }
    }
    std::string body = "<sheetData>";
    for (std::size_t r = 0; r < table.size(); ++r) {
        const std::string n = std::to_string(r + 1);
        body += "<row r=\"" + n + "\">";
        for (std::size_t c = 0; c < table[r].size(); ++c)
            if (!table[r][c].empty()) body += cell(letter(int(c)) + n, table[r][c]);
        body += "</row>";
    }
    return body + "</sheetData>";
}

class StreamedCompareTest : public ::testing::Test {
protected:
    // old.xlsx and new.xlsx with sheets Sheet1 (and Sheet2, ...) of the given bodies.
    void write(const std::vector<std::string>& oldSheets, const std::vector<std::string>& newSheets) {
        ASSERT_TRUE(xlsx::testing::writePackage((dir / "old.xlsx").string(), xlsx::testing::workbookParts(oldSheets)));
        ASSERT_TRUE(xlsx::testing::writePackage((dir / "new.xlsx").string(), xlsx::testing::workbookParts(newSheets)));
    }

    // The diff workbook's parts and the log text of a run over `pairs`, written under `name`.
    std::pair<std::string, std::string> run(const std::vector<SheetPair>& pairs, const std::string& name,
                                            Matching matching = Matching::Position, bool alignColumns = false) {
        CompareInputs in;
        in.alignColumns = alignColumns;
        in.alignRows = matching == Matching::Aligned;
        if (matching == Matching::Keyed) in.keyColumns = key_;
        in.srcFile = (dir / "old.xlsx").string();
        in.cmpFile = (dir / "new.xlsx").string();
        in.sheetPairs = pairs;
        in.highlightClr = "#FFFF00";
        in.showOldInComment = true;
        in.outExcelFile = (dir / (name + ".xlsx")).string();
        in.outLogFile = (dir / (name + ".txt")).string();
        std::string log;
        EXPECT_TRUE(CompareFlexibleSheetPairs(in, [&](std::string_view t) { log += t; }).ok()) << log;
        return {zipEntries(in.outExcelFile, ""), log};
    }

    // run() with the rows matched by `key`.
    std::pair<std::string, std::string> runWithKey(const std::string& key, const std::string& name) {
        key_ = key;
        auto result = run({{"Sheet1", "Sheet1", "P"}}, name, Matching::Keyed);
        key_ = "A";
        return result;
    }

    ScratchDir dir;
    std::string key_ = "A";
};

TEST_F(StreamedCompareTest, ASheetDamagedDeepInsideLeavesNoTraceOfItsPair) {
    // Sheet2 of the new workbook fails at row 9000, long after its first rows were compared and written.
    write({sheetBody(10000, 0, "a"), sheetBody(10000, 0, "b"), sheetBody(50, 0, "c")},
          {sheetBody(10000, 0, "A"), sheetBody(10000, 9000, "B"), sheetBody(60, 0, "c")});
    for (const Matching matching : kMatchings) {
        SCOPED_TRACE(nameOf(matching));
        const auto [parts, log] = run({{"Sheet2", "Sheet2", "Broken"}, {"Sheet1", "Sheet1", "One"},
                                       {"Sheet2", "Sheet2", "Broken"}, {"Sheet3", "Sheet3", "Three"}},
                                      "with-broken", matching);
        EXPECT_EQ(countOf(log, "读取对比 Excel Sheet 'Sheet2' 失败: "), 2) << log;
        const auto [expectedParts, expectedLog] =
            run({{"Sheet1", "Sheet1", "One"}, {"Sheet3", "Sheet3", "Three"}}, "without", matching);
        EXPECT_TRUE(parts == expectedParts) << "the failed pair left something in the diff workbook";
    }
}

TEST_F(StreamedCompareTest, TheOldSheetsFailureIsReportedEvenWhenTheNewOneFailsFirst) {
    write({sheetBody(9000, 8500)}, {sheetBody(9000, 10)});
    for (const Matching matching : kMatchings) {
        SCOPED_TRACE(nameOf(matching));
        const auto [parts, log] = run({{"Sheet1", "Sheet1", "P"}}, "both-broken", matching);
        EXPECT_EQ(countOf(log, "读取源 Excel Sheet 'Sheet1' 失败: "), 1) << log;
        EXPECT_EQ(countOf(log, "读取对比 Excel Sheet"), 0) << log;
    }
}

TEST_F(StreamedCompareTest, RowsGoingBackAcrossWindowsAreComparedAsReadWhole) {
    // Row 2 comes after row 9000: the sheet cannot be read window by window and is read whole.
    std::string late = sheetBody(9000, 0, "x");
    late.insert(late.find("</sheetData>"), R"(<row r="2"><c r="D2" t="inlineStr"><is><t>late</t></is></c></row>)");
    write({sheetBody(9000, 0, "x")}, {late});
    for (const Matching matching : kMatchings) {
        SCOPED_TRACE(nameOf(matching));
        const auto [parts, log] = run({{"Sheet1", "Sheet1", "P"}}, "late-row", matching);
        EXPECT_NE(log.find("Sheet对 'P' 差异数: 1\n"), std::string::npos) << log;
        EXPECT_NE(readFile(dir / "late-row.txt").find("[P] D2:  → late\n"), std::string::npos);
    }
}

TEST_F(StreamedCompareTest, AKeyNotFoundIsSaidOnceAndTheRowsComparedByPosition) {
    write({sheetBody(9000, 0, "x")}, {sheetBody(9100, 0, "y")});
    const auto [positionalParts, positionalLog] = run({{"Sheet1", "Sheet1", "P"}}, "by-position");
    // Letters past the last column, and no header of that name.
    const auto [parts, log] = runWithKey("ZZ", "no-key");
    EXPECT_EQ(countOf(log, "找不到关键列 ZZ，按位置对比"), 1) << log;
    EXPECT_TRUE(parts == positionalParts);
}

TEST_F(StreamedCompareTest, ColumnsAlignedWhileReadingAsWhenReadWhole) {
    // Column widths after the rows make the new sheet one that must be read whole.
    const std::string widths = R"(<cols><col min="1" max="1" width="14" customWidth="1"/></cols>)";
    const std::string oldBody = widths + tableBody(9000, false);
    // Columns in the same places leave nothing to map: the rows are aligned as without the option.
    for (const bool columnsEdited : {true, false}) {
        const std::string newBody = widths + tableBody(9000, true, columnsEdited);
        const std::string newBodyReadWhole = tableBody(9000, true, columnsEdited) + widths;
        for (const Matching matching : kMatchings) {
            SCOPED_TRACE(std::string(nameOf(matching)) + (columnsEdited ? ", columns edited" : ", columns kept"));
            write({oldBody}, {newBody});
            const auto [parts, log] = run({{"Sheet1", "Sheet1", "P"}}, "streamed", matching, true);
            const std::string logText = readFile(dir / "streamed.txt");
            EXPECT_EQ(logText.find("删除列: 旧表第 B 列: Group") != std::string::npos, columnsEdited);
            EXPECT_NE(logText.find("text 97 changed"), std::string::npos) << logText.substr(0, 2000);
            write({oldBody}, {newBodyReadWhole});
            const auto [wholeParts, wholeLog] = run({{"Sheet1", "Sheet1", "P"}}, "whole", matching, true);
            EXPECT_TRUE(parts == wholeParts) << "the diff workbooks differ";
            EXPECT_EQ(logText, readFile(dir / "whole.txt"));
        }
    }
}

}  // namespace
}  // namespace sw::testing
