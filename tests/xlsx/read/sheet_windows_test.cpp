// A sheet read in windows of rows holds exactly what it holds read whole;
// a sheet whose layout forbids windows says so instead of reading wrongly.

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "package_builder.h"
#include "sliced_source.h"
#include "xlsx/read/shared_strings.h"
#include "xlsx/read/sheet_stream.h"
#include "xlsx/read/workbook.h"
#include "xlsx/read/worksheet_parser.h"

namespace sw::xlsx {
namespace {

// Small reads, so the tokenizer meets part boundaries everywhere.
constexpr std::size_t kSlice = 7;

struct Rendering {
    std::vector<FormatCode> formats;
    std::vector<int> formatOfStyle;
    CellRendering cells{nullptr, &formats, &formatOfStyle, false, nullptr};
};

Result<SheetData> readWhole(const std::string& xml) {
    Rendering rendering;
    testing::SlicedSource source(xml, kSlice);
    return parseWorksheet(source, "sheet1.xml", rendering.cells, ReadLimits{});
}

struct Windows {
    std::vector<SheetWindow> windows;
    Status status;
    bool notWindowable = false;

    // The window holding `row`: windows follow one another without gaps, the last one open-ended.
    const SheetData& at(int row) const {
        for (const SheetWindow& w : windows)
            if (w.endRow == 0 || row < w.endRow) return w.data;
        return windows.back().data;
    }
};

Windows readInWindows(const std::string& xml, std::size_t rows) {
    Rendering rendering;
    testing::SlicedSource source(xml, kSlice);
    Windows read;
    read.status = parseWorksheetInWindows(
        source, "sheet1.xml", rendering.cells, ReadLimits{}, rows,
        [&](SheetWindow&& w) {
            read.windows.push_back(std::move(w));
            return true;
        },
        read.notWindowable);
    return read;
}

std::string sheet(const std::string& beforeData, const std::string& data, const std::string& after = "") {
    return testing::worksheet(beforeData + "<sheetData>" + data + "</sheetData>" + after);
}

TEST(SheetWindows, HoldWhatTheWholeSheetHolds) {
    const std::string cols = R"(<sheetFormatPr defaultRowHeight="18" customHeight="1"/><cols><col min="2" max="3" width="20" style="4"/></cols>)";
    const std::string merges = R"(<mergeCells count="2"><mergeCell ref="A1:B1"/><mergeCell ref="C7:D9"/></mergeCells>)";
    struct Case {
        const char* name;
        std::string xml;
    };
    const Case cases[] = {
        {"rows in order with formats and heights",
         sheet(cols,
               R"(<row r="1" ht="30" customHeight="1"><c r="A1" s="1"><v>1</v></c><c r="C1"><v>2</v></c></row>)"
               R"(<row r="2" s="5" customFormat="1"><c r="B2" s="2"><v>3</v></c></row>)"
               R"(<row r="3"><c r="A3" t="inlineStr"><is><t>x</t></is></c></row>)"
               R"(<row r="4" ht="12"><c r="D4" s="3"/></row><row r="5"><c r="A5"><v>5</v></c></row>)",
               merges)},
        {"gaps between rows and rows without texts",
         sheet(cols,
               R"(<row r="2" ht="40" customHeight="1"/><row r="6"><c r="B6"><v>6</v></c></row>)"
               R"(<row r="7" s="2" customFormat="1"/><row r="12" ht="9"><c r="A12"><v>12</v></c></row>)"
               R"(<row r="20" ht="50"/>)")},
        {"rows and cells without r, cells out of order inside a row, a cell written twice",
         sheet("",
               R"(<row><c><v>1</v></c><c><v>2</v></c></row><row><c r="C2" s="1"><v>3</v></c><c r="A2" s="2"><v>4</v></c></row>)"
               R"(<row r="3"><c r="A3"><v>5</v></c><c r="A3"><v>6</v></c></row><row><c r="B4"><v>7</v></c></row>)")},
        {"an empty sheet", sheet(cols, "")},
    };
    for (const Case& c : cases) {
        const Result<SheetData> whole = readWhole(c.xml);
        ASSERT_TRUE(whole.ok()) << c.name << ": " << whole.message();
        for (const std::size_t rows : {1, 2, 3, 100}) {
            SCOPED_TRACE(std::string(c.name) + ", windows of " + std::to_string(rows) + " rows");
            const Windows read = readInWindows(c.xml, rows);
            ASSERT_TRUE(read.status.ok()) << read.status.message();
            ASSERT_FALSE(read.windows.empty());
            for (std::size_t i = 1; i < read.windows.size(); ++i)
                EXPECT_EQ(read.windows[i].data.firstRow, read.windows[i - 1].endRow);
            EXPECT_EQ(read.windows.back().endRow, 0);
            const SheetData& last = read.windows.back().data;
            EXPECT_EQ(last.mergedRanges(), whole->mergedRanges());
            EXPECT_EQ(last.columnCount(), whole->columnCount());
            int lastTextRow = 0;
            for (const SheetWindow& w : read.windows)
                if (!w.data.rows.empty()) lastTextRow = w.data.firstRow + static_cast<int>(w.data.rows.size()) - 1;
            EXPECT_EQ(lastTextRow, static_cast<int>(whole->rows.size()));
            for (int row = 1; row <= 22; ++row) {
                const SheetData& window = read.at(row);
                const auto index = static_cast<std::size_t>(row - window.firstRow);
                const TextGrid::Row texts = index < window.rows.size() ? window.rows[index] : TextGrid::Row();
                const TextGrid::Row expected =
                    static_cast<std::size_t>(row) <= whole->rows.size() ? whole->rows[std::size_t(row - 1)] : TextGrid::Row();
                EXPECT_EQ(texts, expected) << "row " << row;
                EXPECT_EQ(window.rowHeight(row), whole->rowHeight(row)) << "row " << row;
                for (int col = 1; col <= 5; ++col)
                    EXPECT_EQ(window.styleIdAt(col, row), whole->styleIdAt(col, row)) << "row " << row << " col " << col;
            }
        }
    }
}

TEST(SheetWindows, LayoutsThatGoBackAreNotWindowable) {
    struct Case {
        const char* name;
        std::string xml;
    };
    const Case cases[] = {
        {"a row before a window handed on",
         sheet("", R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="3"><c r="A3"><v>3</v></c></row><row r="2"><c r="A2"><v>2</v></c></row>)")},
        {"a cell before a window handed on",
         sheet("", R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="3"><c r="A3"><v>3</v></c><c r="B1"><v>2</v></c></row>)")},
        {"column formats after the rows",
         sheet("", R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="2"><c r="A2"><v>2</v></c></row>)",
               R"(<cols><col min="1" max="1" style="1"/></cols>)")},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(readWhole(c.xml).ok()) << c.name;
        const Windows read = readInWindows(c.xml, 1);
        EXPECT_FALSE(read.status.ok()) << c.name;
        EXPECT_TRUE(read.notWindowable) << c.name;
    }
    // Going back inside the window being read is no obstacle.
    const Windows inside = readInWindows(
        sheet("", R"(<row r="2"><c r="A2"><v>2</v></c></row><row r="1"><c r="A1"><v>1</v></c></row>)"), 100);
    EXPECT_TRUE(inside.status.ok()) << inside.status.message();
}

TEST(SheetWindows, EntriesNameTheirSharedStringsWhileCellsComeInOrder) {
    testing::SlicedSource sst(R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
                              R"(<si><t>甲</t></si><si><t>b</t></si><si><t>c</t></si></sst>)",
                              kSlice);
    const Result<SharedStrings> strings = SharedStrings::parse(sst, "sharedStrings.xml", ReadLimits{});
    ASSERT_TRUE(strings.ok());
    Rendering rendering;
    rendering.cells.sharedStrings = &*strings;
    const auto windowsOf = [&](const std::string& data) {
        testing::SlicedSource source(sheet("", data), kSlice);
        std::vector<std::vector<std::uint32_t>> sources;
        bool notWindowable = false;
        const Status read = parseWorksheetInWindows(
            source, "sheet1.xml", rendering.cells, ReadLimits{}, 1,
            [&](SheetWindow&& w) {
                sources.push_back(w.data.sharedStringOfEntry);
                return true;
            },
            notWindowable);
        EXPECT_TRUE(read.ok()) << read.message();
        return sources;
    };
    constexpr std::uint32_t kNone = SheetData::kNoSharedString;
    const std::string inOrder =
        R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1"><v>7</v></c><c r="C1" t="s"><v>2</v></c>)"
        R"(<c r="E1" t="s"><v>1</v></c></row>)"
        R"(<row r="2"><c r="A2" t="inlineStr"><is><t>b</t></is></c><c r="B2" t="s"><v>0</v></c></row>)";
    EXPECT_EQ(windowsOf(inOrder), (std::vector<std::vector<std::uint32_t>>{{0, kNone, 2, kNone, 1}, {kNone, 0}}));
    // A cell before one already read: the window no longer knows.
    const std::string outOfOrder =
        R"(<row r="1"><c r="C1" t="s"><v>2</v></c><c r="A1" t="s"><v>0</v></c></row>)";
    EXPECT_EQ(windowsOf(outOfOrder), (std::vector<std::vector<std::uint32_t>>{{}}));
    // Read whole, a sheet keeps none.
    testing::SlicedSource whole(sheet("", inOrder), kSlice);
    const Result<SheetData> data = parseWorksheet(whole, "sheet1.xml", rendering.cells, ReadLimits{});
    ASSERT_TRUE(data.ok());
    EXPECT_TRUE(data->sharedStringOfEntry.empty());
}

TEST(SheetWindows, DamageIsReportedAsWhenReadWhole) {
    const std::string xml = sheet("", R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="2"><c r="A2" t="s"><v>7</v></c></row>)");
    const Result<SheetData> whole = readWhole(xml);
    ASSERT_FALSE(whole.ok());
    const Windows read = readInWindows(xml, 1);
    EXPECT_FALSE(read.notWindowable);
    EXPECT_EQ(read.status.message(), whole.message());
}

TEST(SheetStream, GivesTheWorkbooksSheetWindowByWindowAndStopsWhenLetGo) {
    std::string rows;
    for (int r = 1; r <= 20000; ++r)
        rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\"><v>" + std::to_string(r) +
                "</v></c></row>";
    const std::string bytes = testing::packageBytes(testing::workbookParts({"<sheetData>" + rows + "</sheetData>"}));
    Result<Workbook> book = Workbook::openMemory(bytes);
    ASSERT_TRUE(book.ok()) << book.message();
    auto stream = book->streamSheet("Sheet1");
    ASSERT_TRUE(stream.ok()) << stream.message();
    int expected = 1, windows = 0;
    while (const SheetWindow* window = (*stream)->next()) {
        ++windows;
        for (const TextGrid::Row row : window->data.rows) EXPECT_EQ(row[0], std::to_string(expected++));
    }
    EXPECT_TRUE((*stream)->status().ok());
    EXPECT_EQ(expected, 20001);
    EXPECT_GT(windows, 2);
    // A stream let go after its first window ends its reading thread without waiting for the rest.
    auto early = book->streamSheet("Sheet1");
    ASSERT_TRUE(early.ok());
    ASSERT_NE((*early)->next(), nullptr);
    early->reset();
    EXPECT_FALSE(book->streamSheet("Sheet9").ok());
}

}  // namespace
}  // namespace sw::xlsx
