// Real workbooks from other spreadsheet libraries' test suites (see
// tests/fixtures/read/public/SOURCES.md): every readable one reads, every bad
// one fails with a clear error, and the grids that pin a rule are exact.

#include <gtest/gtest.h>

#include <filesystem>

#include "xlsx/read/workbook.h"

namespace sw::xlsx {
namespace {

const std::filesystem::path kPublic = std::filesystem::path(SHEETWISE_FIXTURES) / "read" / "public";

std::vector<std::filesystem::path> filesIn(const std::string& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(kPublic / folder)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(PublicFiles, EveryInputOpensAndEverySheetReads) {
    const auto files = filesIn("inputs");
    ASSERT_GE(files.size(), 40u);
    for (const auto& file : files) {
        auto workbook = Workbook::open(file.string());
        ASSERT_TRUE(workbook.ok()) << workbook.message();
        EXPECT_FALSE(workbook->sheets().empty()) << file;
        for (const auto& sheet : workbook->sheets()) {
            auto data = workbook->readSheet(sheet.name);
            EXPECT_TRUE(data.ok()) << file.filename() << " / " << sheet.name << ": " << data.message();
        }
    }
}

TEST(PublicFiles, EveryBadFileFailsWithAClearError) {
    const std::string saveAs = "请用 Excel 打开它，另存为“Excel 工作簿 (*.xlsx)”后再试";
    const std::string repair = "可以试试用 Excel 打开这个工作簿（Excel 会尝试修复），另存为新的 .xlsx 文件后再选择新文件";
    // What the user reads for each file: opening fails with the file named, or
    // reading a sheet fails with the part named.
    struct Expected {
        bool opening;
        std::string reason;
    };
    const std::map<std::string, Expected> expected{
        {"rw_cal_any_sheets_xls_renamed.xlsx",
         {true, "这是 Excel 97-2003 工作簿（.xls）或其他旧格式的文件，不是 .xlsx 工作簿。" + saveAs}},
        {"rw_cal_any_sheets_xlsb_renamed.xlsx", {true, "这是 Excel 二进制工作簿（.xlsb），不是 .xlsx 工作簿。" + saveAs}},
        {"rw_cal_pass_protected.xlsx", {true, "工作簿已加密（设有打开密码），无法读取。请在 Excel 中去掉密码并保存后再试"}},
        {"rw_cal_too_small_xls_renamed.xlsx",
         {true, "不是 .xlsx 工作簿：文件不是 zip 压缩包。如果它是其他格式的表格，" + saveAs}},
        {"rw_poi_clusterfuzz_truncated.xlsx",
         {true, "文件不完整或已损坏（找不到 zip 目录），可能没有下载或复制完整。请重新获取这个文件后再试"}},
        {"rw_poi_duplicate_filename.xlsx",
         {true, "文件已损坏：压缩包里有两个名为“xl/worksheets/sheet1.xml”的条目，无法确定该读哪一个"}},
        {"rw_poi_poc_shared_strings_row0.xlsx",
         {false, "工作表已损坏：行号“0”无效。" + repair + "（xl/worksheets/sheet1.xml）"}},
        {"rw_poi_poc_xmlbomb.xlsx",
         {true, "工作簿中的一个部件含有文档类型声明（DOCTYPE），出于安全考虑拒绝读取（xl/sharedStrings.xml，第 56 字节）"}},
        {"rw_poi_protected_passtika.xlsx",
         {true, "工作簿已加密（设有打开密码），无法读取。请在 Excel 中去掉密码并保存后再试"}},
        {"rw_poi_xlsx_corrupted.xlsx",
         {true, "工作簿已损坏：其中的一个部件不是有效的 XML。" + repair + "（_rels/.rels，第 38 字节：the document ends inside text）"}},
    };
    const auto files = filesIn("bad");
    ASSERT_EQ(files.size(), expected.size());
    for (const auto& file : files) {
        // Either opening fails, or reading some sheet does.
        std::string error;
        bool opening = false;
        auto workbook = Workbook::open(file.string());
        if (!workbook) {
            error = workbook.message();
            opening = true;
        } else {
            for (const auto& sheet : workbook->sheets())
                if (auto data = workbook->readSheet(sheet.name); !data) error = data.message();
        }
        const std::string name = file.filename().string();
        ASSERT_FALSE(error.empty()) << name << " was read without an error";
        const Expected& want = expected.at(name);
        EXPECT_EQ(opening, want.opening) << name;
        EXPECT_EQ(error, want.opening ? "无法读取“" + file.string() + "”：" + want.reason : want.reason) << name;
    }
}

TEST(PublicFiles, GridsThatPinAReadingRule) {
    struct Case {
        const char* file;
        const char* sheet;
        TextGrid expected;
    };
    const Case cases[] = {
        // phonetic runs are not part of the text
        {"rw_cal_rph.xlsx", "Sheet1", {{"課きく　毛こ"}}},
        // plain text followed by the runs
        {"rw_cal_richtext-after-plain.xlsx", "Sheet1",
         {{"abcd", "abcd", "abcd", "abcd"}, {"tvalrval1rval2", "rval1rval2", "rval1rval2", "rval1rval2"}}},
        // _x000D_ followed by a line end in the XML
        {"rw_cal_has_x000D_.xlsx", "Sheet1", {{"ABC\r\nDEF"}}},
        {"rw_cal_has_x000D_inline.xlsx", "Sheet1", {{"ABC\r\nDEF"}}},
        {"rw_cal_encoded_entities.xlsx", "Sheet1", {{"&"}, {"\n"}}},
        {"rw_cal_inlineStr_cdata.xlsx", "Sheet1", {{"Hello CDATA", "World"}, {"12345", "NormalText"}}},
        {"rw_cal_errors.xlsx", "Feuil1", {{"#DIV/0!"}, {"#NAME?"}, {"#VALUE!"}, {"#NULL!"}, {"#REF!"}, {"#NUM!"}, {"#N/A"}}},
        {"rw_poi_Booleans.xlsx", "Sheet1",
         {{"TRUE", "", "true from f"}, {"TRUE", "", "true from copy"}, {}, {"FALSE", "", "false from f"}, {"FALSE", "", "false from copy"}}},
        // leading empty rows and columns keep their places
        {"rw_cal_header-row.xlsx", "Sheet1",
         {{}, {}, {"", "", "Note 1"}, {}, {}, {}, {}, {}, {"Columns", "Column A", "Column B", "Column C"}, {"put data here", "1", "2", "3"}}},
        // a text result of a formula that looks like a long number stays as stored
        {"rw_cal_string-ref.xlsx", "Sheet1", {{"col1"}, {"-8086931554011838357"}}},
        {"rw_cal_whitespace_trim.xlsx", "SharedStrings",
         {{"  trimmed value", "  preserved value  ", " \t\n", "clean text"}, {"  line1\nline2  ", "  line1\nline2  "}, {"日期 时间"}}},
        {"rw_cal_empty_shared_string_value.xlsx", "Sheet1", {{"Name", "City", "Status"}, {"Alice", "", "Active"}, {"", "Berlin"}}},
        {"rw_poi_InlineString.xlsx", "Sheet1", {{"😜more text"}}},
        {"rw_poi_TwoSheetsOneHidden.xlsx", "sheet2", {{"Sheet2A1"}}},
        {"rw_cal_nonstandard-xml-ns-prefix.xlsx", "Sheet1", {{"a", "b"}, {"1", "3"}, {"2", "4"}}},
        {"rw_poi_sample_strict.xlsx", "Sheet1",
         {{"Lorem", "111"}, {"ipsum", "222"}, {"dolor", "333"}, {"sit", "444"}, {"amet", "555"}, {"consectetuer", "666"},
          {"adipiscing", "777"}, {"elit", "888"}, {"Nunc", "999"}, {"at", "4995"}}},
        {"rw_cal_merged_range.xlsx", "Sheet2",
         {{"A1", "B1", "C1", "", "E1", "F1"}, {}, {"", "B3", "C3", "", "E3"}, {"", "B4", "", "", "E4"}}},
    };
    for (const auto& c : cases) {
        auto workbook = Workbook::open((kPublic / "inputs" / c.file).string());
        ASSERT_TRUE(workbook.ok()) << workbook.message();
        auto data = workbook->readSheet(c.sheet);
        ASSERT_TRUE(data.ok()) << c.file << ": " << data.message();
        EXPECT_EQ(data->rows, c.expected) << c.file;
    }
}

TEST(PublicFiles, SheetListsIncludeHiddenAndChartSheetsInTabOrder) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"rw_cal_any_sheets.xlsx", {"Visible", "Hidden", "VeryHidden", "Chart"}},
        {"rw_poi_chart_sheet.xlsx", {"Sheet1", "Sheet2", "Chart1", "Sheet3"}},
        {"rw_poi_reordered_sheets.xlsx", {"Sheet4", "Sheet2", "Sheet3", "Sheet1"}},
        {"rw_poi_59746_NoRowNums.xlsx", {"Features"}},
        {"rw_cal_strict_iso_paths.xlsx", {"ml_out"}},
    };
    for (const auto& [file, names] : cases) {
        auto workbook = Workbook::open((kPublic / "inputs" / file).string());
        ASSERT_TRUE(workbook.ok()) << workbook.message();
        std::vector<std::string> got;
        for (const auto& sheet : workbook->sheets()) got.push_back(sheet.name);
        EXPECT_EQ(got, names) << file;
    }
}

}  // namespace
}  // namespace sw::xlsx
