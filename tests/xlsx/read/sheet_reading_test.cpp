// The text grid and the positional formatting of worksheets, pinned with
// small hand-written parts.

#include <gtest/gtest.h>

#include "package_builder.h"
#include "xlsx/read/workbook.h"

namespace sw::xlsx {
namespace {

using testing::packageBytes;
using testing::sharedStringsPart;
using testing::workbookParts;

// Reads Sheet1 of a one-sheet workbook; the bytes live as long as the test needs them.
struct OneSheet {
    std::string bytes;
    Result<Workbook> workbook = makeError("not opened");

    explicit OneSheet(const std::string& body, const std::string& sst = "", const std::string& styles = "")
        : bytes(packageBytes(workbookParts({body}, sst, styles))), workbook(Workbook::openMemory(bytes)) {}

    Result<SheetData> read() const {
        if (!workbook) return workbook.error();
        return workbook->readSheet("Sheet1");
    }
};

TextGrid gridOf(const std::string& sheetData, const std::string& sst = "") {
    OneSheet sheet("<sheetData>" + sheetData + "</sheetData>", sst);
    auto data = sheet.read();
    EXPECT_TRUE(data.ok()) << data.message();
    return data ? data->rows : TextGrid{};
}

TEST(SheetReading, RowAndEntryExtentsFollowCellsThatShowSomething) {
    struct Case {
        const char* name;
        const char* sheetData;
        TextGrid expected;
    };
    const Case cases[] = {
        {"gaps keep their positions", R"(<row r="2"><c r="B2"><v>1</v></c><c r="D2"><v>2</v></c></row>)",
         {{}, {"", "1", "", "2"}}},
        {"format-only cells neither lengthen nor count",
         R"(<row r="1"><c r="A1"><v>1</v></c><c r="C1" s="1"/></row><row r="3"><c r="A3" s="1"/></row>)", {{"1"}}},
        {"an empty text and no formula does not count",
         R"(<row r="1"><c r="A1" t="inlineStr"><is><t></t></is></c><c r="B1" t="str"><v></v></c></row>)", {}},
        {"a formula with an empty result counts",
         R"(<row r="1"><c r="A1"><v>1</v></c><c r="C1" t="str"><f>""</f><v></v></c></row><row r="2"><c r="B2"><f>X</f></c></row>)",
         {{"1", "", ""}, {"", ""}}},
        {"rows and cells without r follow their predecessors",
         R"(<row><c><v>1</v></c><c><v>2</v></c></row><row><c r="C2"><v>3</v></c><c><v>4</v></c></row>)",
         {{"1", "2"}, {"", "", "3", "4"}}},
        {"rows out of order land where their numbers say, a later duplicate cell wins",
         R"(<row r="3"><c r="A3"><v>3</v></c></row><row r="1"><c r="A1"><v>1</v></c></row><row r="3"><c r="A3"><v>9</v></c></row>)",
         {{"1"}, {}, {"9"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(gridOf(c.sheetData), c.expected) << c.name;
}

TEST(SheetReading, CellTextsByType) {
    const std::string sst = sharedStringsPart(
        "<si><t>plain</t></si>"
        "<si><t>head </t><r><rPr><b/></rPr><t>bold</t></r><r><t xml:space=\"preserve\"> tail</t></r></si>"
        "<si><r><t>\xE6\x9D\xB1\xE4\xBA\xAC</t></r><rPh sb=\"0\" eb=\"2\"><t>\xE3\x83\x88\xE3\x82\xA6</t></rPh></si>"
        "<si><t>line_x000D__x000A_two</t></si>");
    const TextGrid grid = gridOf(
        R"(<row r="1">)"
        R"(<c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c><c r="D1" t="s"><v>3</v></c>)"
        R"(</row><row r="2">)"
        R"(<c r="A2" t="b"><v>1</v></c><c r="B2" t="b"><v>0</v></c><c r="C2" t="e"><v>#DIV/0!</v></c>)"
        R"(<c r="D2" t="str"><f>A1</f><v>0012</v></c><c r="E2" t="inlineStr"><is><t>in</t><r><t>line</t></r></is></c>)"
        R"(<c r="F2"><v>0.30000000000000004</v></c><c r="G2"><v>1E+20</v></c><c r="H2" t="n"><v>-0</v></c>)"
        R"(<c r="I2" t="d"><v>2021-01-01</v></c><c r="J2" t="inlineStr"><is><t>a&amp;b&#10;</t></is></c>)"
        R"(</row>)",
        sst);
    const TextGrid expected{
        {"plain", "head bold tail", "\xE6\x9D\xB1\xE4\xBA\xAC", "line\r\ntwo"},
        {"TRUE", "FALSE", "#DIV/0!", "0012", "inline", "0.3", "1E+20", "0", "44197", "a&b\n"},
    };
    EXPECT_EQ(grid, expected);
}

TEST(SheetReading, NumberFormatsApplyThroughTheCellsStyle) {
    const std::string styles =
        R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
        R"(<numFmts count="1"><numFmt numFmtId="164" formatCode="0.0"/></numFmts>)"
        R"(<cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="10"/></cellXfs></styleSheet>)";
    OneSheet sheet(R"(<sheetData><row r="1"><c r="A1" s="1"><v>1.04</v></c><c r="B1" s="2"><v>0.5</v></c>)"
                   R"(<c r="C1" s="1" t="str"><v>1.04</v></c><c r="D1" s="99"><v>2.5</v></c></row></sheetData>)",
                   "", styles);
    auto data = sheet.read();
    ASSERT_TRUE(data.ok()) << data.message();
    // A formula's text result takes no number format; an unknown style id reads as General.
    EXPECT_EQ(data->rows, (TextGrid{{"1.0", "50.00%", "1.04", "2.5"}}));
}

// Numbers and dates under a format with a text section are noted, whichever
// format applies (the cell's own, its row's, its column's); texts, booleans
// and numbers under other formats are not.
TEST(SheetReading, NotesNumbersUnderAFormatWithATextSection) {
    const std::string styles =
        R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
        R"(<numFmts count="1"><numFmt numFmtId="164" formatCode="0.00;-0.00;0;&quot;&lt;&quot;@&quot;&gt;&quot;"/>)"
        R"(</numFmts><cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="2"/></cellXfs></styleSheet>)";
    OneSheet sheet(R"(<cols><col min="4" max="4" style="1"/></cols><sheetData>)"
                   R"(<row r="1"><c r="A1" s="1"><v>1.5</v></c><c r="B1" s="1" t="s"><v>0</v></c>)"
                   R"(<c r="C1" s="2"><v>2</v></c><c r="D1"><v>3</v></c><c r="E1" s="1" t="b"><v>1</v></c></row>)"
                   R"(<row r="2" s="1" customFormat="1"><c r="A2"><v>4</v></c>)"
                   R"(<c r="B2" s="1" t="d"><v>2021-03-04</v></c><c r="C2" s="1" t="str"><f>X</f><v>x</v></c>)"
                   R"(<c r="E2" s="1"><v>5</v></c><c r="D2" s="1"><v>6</v></c></row></sheetData>)",
                   sharedStringsPart("<si><t>t</t></si>"), styles);
    auto data = sheet.read();
    ASSERT_TRUE(data.ok()) << data.message();
    const std::pair<const char*, bool> cells[] = {
        {"A1", true},  {"B1", false}, {"C1", false}, {"D1", true},  {"E1", false},
        {"A2", true},  {"B2", true},  {"C2", false}, {"D2", true},  {"E2", true},  // D2 came after E2
    };
    for (const auto& [ref, noted] : cells) {
        const int col = ref[0] - 'A' + 1;
        const int row = ref[1] - '0';
        EXPECT_EQ(data->isNumberUnderTextSection(col, row), noted) << ref;
    }
}

TEST(SheetReading, BadCellsNameThePartAndTheCell) {
    const std::pair<const char*, std::string> cases[] = {
        {R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)", "单元格地址 XFE1 超出了工作表的范围"},
        {R"(<row r="1"><c r="A1048577"><v>1</v></c></row>)", "单元格地址 A1048577 超出了工作表的范围"},
        {R"(<row r="1"><c r="A0"><v>1</v></c></row>)", "单元格地址 A0 超出了工作表的范围"},
        {R"(<row r="1"><c r="ZZZZZZZZZZZZZZZZZZZZ1"><v>1</v></c></row>)",
         "单元格地址 ZZZZZZZZZZZZZZZZZZZZ1 超出了工作表的范围"},
        {R"(<row r="1"><c r="A99999999999999999999999"><v>1</v></c></row>)",
         "单元格地址 A99999999999999999999999 超出了工作表的范围"},
        {R"(<row r="1"><c r="AAAAAAAAAAAAAAAAAAAAA1A"><v>1</v></c></row>)", "单元格地址“AAAAAAAAAAAAAAAAAAAAA1A”无效"},
        {R"(<row r="1"><c r="1A"><v>1</v></c></row>)", "单元格地址“1A”无效"},
        {R"(<row r="0"><c><v>1</v></c></row>)", "行号“0”无效"},
        {R"(<row r="1048577"><c><v>1</v></c></row>)", "第 1048577 行超出了工作表的最大行数 1048576"},
        {R"(<row r="1"><c r="B1" t="s"><v>5</v></c></row>)", "单元格 B1 引用了第 5 号共享文本，但共享文本表只有 1 项"},
        {R"(<row r="1"><c r="B1" t="s"><v>-1</v></c></row>)", "单元格 B1 引用了第 -1 号共享文本，但共享文本表只有 1 项"},
    };
    for (const auto& [sheetData, reason] : cases) {
        OneSheet sheet(std::string("<sheetData>") + sheetData + "</sheetData>", sharedStringsPart("<si><t>x</t></si>"));
        auto data = sheet.read();
        ASSERT_FALSE(data.ok()) << sheetData;
        EXPECT_EQ(data.message(), "工作表已损坏：" + reason +
                                      "。可以试试用 Excel 打开这个工作簿（Excel 会尝试修复），另存为新的 .xlsx "
                                      "文件后再选择新文件（xl/worksheets/sheet1.xml）");
    }
}

TEST(SheetReading, FormatIdsWidthsHeightsAndMergedRanges) {
    OneSheet sheet(
        R"(<dimension ref="A1:XFD1048576"/><sheetFormatPr defaultRowHeight="20" customHeight="1" defaultColWidth="12"/>)"
        R"(<cols><col min="2" max="3" width="30" customWidth="1" style="7"/><col min="5" max="5" width="0" style="8"/></cols>)"
        R"(<sheetData>)"
        R"(<row r="1" ht="40" customHeight="1"><c r="A1" s="3"><v>1</v></c><c r="B1"><v>2</v></c></row>)"
        R"(<row r="2" s="5" customFormat="1"><c r="A2"><v>1</v></c><c r="D2" s="6"/></row>)"
        R"(<row r="3" s="4"><c r="F3" s="2"/></row>)"
        R"(</sheetData><mergeCells count="2"><mergeCell ref="A5:C6"/><mergeCell ref="D1:D2"/></mergeCells>)");
    auto data = sheet.read();
    ASSERT_TRUE(data.ok()) << data.message();
    const SheetData& s = *data;
    EXPECT_EQ(s.styleIdAt(1, 1), 3);  // its own
    EXPECT_EQ(s.styleIdAt(2, 1), 7);  // present without s: its column's
    EXPECT_EQ(s.styleIdAt(3, 1), 7);  // absent: its column's
    EXPECT_EQ(s.styleIdAt(1, 2), 5);  // present without s in a formatted row: the row's
    EXPECT_EQ(s.styleIdAt(2, 2), 5);  // the row's before the column's
    EXPECT_EQ(s.styleIdAt(4, 2), 6);
    EXPECT_EQ(s.styleIdAt(5, 3), 8);  // row 3 has s but no customFormat
    EXPECT_EQ(s.styleIdAt(9, 9), 0);
    EXPECT_EQ(s.columnCount(), 6);    // F3 holds only a format and still counts
    EXPECT_DOUBLE_EQ(s.columnWidth(2), 30);
    EXPECT_DOUBLE_EQ(s.columnWidth(5), 12);  // a zero width falls back to the declared default
    EXPECT_DOUBLE_EQ(s.columnWidth(9), 12);
    EXPECT_DOUBLE_EQ(s.rowHeight(1), 40);
    EXPECT_DOUBLE_EQ(s.rowHeight(2), 20);    // the custom default
    EXPECT_EQ(s.mergedRanges(), (std::vector<std::string>{"A5:C6", "D1:D2"}));
}

TEST(SheetReading, DefaultsWithoutSheetFormat) {
    OneSheet sheet("<sheetData/>");
    auto data = sheet.read();
    ASSERT_TRUE(data.ok()) << data.message();
    EXPECT_TRUE(data->rows.empty());
    EXPECT_EQ(data->columnCount(), 0);
    EXPECT_DOUBLE_EQ(data->columnWidth(1), 9.140625);
    EXPECT_DOUBLE_EQ(data->rowHeight(1), 15);
}

TEST(SheetReading, GridSizeIsCappedAgainstFarReferences) {
    ReadLimits limits;
    limits.maxGridEntries = 1000;
    const std::string bytes = packageBytes(workbookParts({R"(<sheetData><row r="1"><c r="A1"><v>1</v></c></row>)"
                                                          R"(<row r="900000"><c r="XFD900000"><v>1</v></c></row></sheetData>)"}));
    auto workbook = Workbook::openMemory(bytes, limits);
    ASSERT_TRUE(workbook.ok()) << workbook.message();
    auto sheet = workbook->readSheet("Sheet1");
    ASSERT_FALSE(sheet.ok());
    EXPECT_EQ(sheet.message(), "工作表太大：读到单元格 XFD900000 时，单元格数将超过 1000 个。"
                               "请删除工作表远处多余的内容后再试（xl/worksheets/sheet1.xml）");
}

}  // namespace
}  // namespace sw::xlsx
