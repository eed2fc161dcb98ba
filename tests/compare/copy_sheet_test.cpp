// The format-preserving copy called on its own: a failed read writes nothing,
// a sheet without cells gets no widths or heights. Then the formats a
// comparison carries for numbers and texts under formats with a text section.

#include <gtest/gtest.h>

#include "compare/compare.h"
#include "compare/copy_sheet.h"
#include "test_support.h"
#include "xlsx/numfmt/numfmt.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using testing::fixture;
using testing::ScratchDir;

TEST(CopySheetContent, ReadFailureWritesNothingAndAnEmptySheetGetsNoLayout) {
    ScratchDir dir;
    Result<xlsx::Workbook> source = xlsx::Workbook::open(fixture("basic_new.xlsx").string());
    ASSERT_TRUE(source.ok());
    xlsx::WorkbookWriter target;
    ASSERT_TRUE(target.addSheet("Copy").ok());

    EXPECT_FALSE(copySheetContent(*source, "Nope", target, "Sheet1").ok());
    EXPECT_TRUE(copySheetContent(*source, "Empty", target, "Copy").ok());
    EXPECT_TRUE(copySheetContent(*source, "fmt", target, "Missing").ok());  // no such output sheet: left alone
    const std::string path = (dir / "copy.xlsx").string();
    ASSERT_TRUE(target.save(path).ok());

    Result<xlsx::Workbook> copy = xlsx::Workbook::open(path);
    ASSERT_TRUE(copy.ok());
    EXPECT_EQ(copy->sheets().size(), 2u);
    for (const char* name : {"Sheet1", "Copy"}) {
        const Result<xlsx::SheetData> sheet = copy->readSheet(name);
        ASSERT_TRUE(sheet.ok()) << name;
        EXPECT_TRUE(sheet->rows.empty()) << name;
        EXPECT_TRUE(sheet->columns.empty()) << name;
        EXPECT_TRUE(sheet->rowHeights.empty()) << name;
    }
}

TEST(CopySheetContent, CopiesTextsWithTheirOwnFormats) {
    ScratchDir dir;
    Result<xlsx::Workbook> source = xlsx::Workbook::open(fixture("basic_new.xlsx").string());
    ASSERT_TRUE(source.ok());
    xlsx::WorkbookWriter target;
    ASSERT_TRUE(copySheetContent(*source, "FMT", target, "sheet1").ok());
    const std::string path = (dir / "copy.xlsx").string();
    ASSERT_TRUE(target.save(path).ok());

    Result<xlsx::Workbook> copy = xlsx::Workbook::open(path);
    ASSERT_TRUE(copy.ok());
    const Result<xlsx::SheetData> sheet = copy->readSheet("Sheet1");
    ASSERT_TRUE(sheet.ok());
    EXPECT_EQ(sheet->rows, (xlsx::TextGrid{{"Title"}, {"1,234.50", "wrapped text", "plain"}, {"99.00"}}));
    const xlsx::Style* title = copy->style(sheet->styleIdAt(1, 1));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->fill.fgColor, xlsx::Color::rgb(0xFFFFFF00));  // its own fill, not a highlight
    EXPECT_EQ(sheet->mergedRanges(), std::vector<std::string>{"A1:C1"});
}

fs::path numfmtFixture(const std::string& name) { return fs::path(SHEETWISE_FIXTURES) / "numfmt" / name; }

// Written as text, a number's display text would be shown through the text
// section again; it carries its format with that section replaced by "@",
// changed (highlighted) or not. Text cells keep the format they had.
TEST(CopySheetContent, NumbersUnderATextSectionCarryItAsPlainText) {
    ScratchDir dir;
    CompareInputs in;
    in.srcFile = numfmtFixture("text_sections_old.xlsx").string();
    in.cmpFile = numfmtFixture("text_sections_new.xlsx").string();
    in.sheetPairs = {{"Amounts", "Amounts", "A"}};
    in.highlightClr = "#FF0000";
    in.keepOriginalFormat = true;
    in.outExcelFile = (dir / "diff.xlsx").string();
    in.outLogFile = (dir / "diff.txt").string();
    ASSERT_TRUE(CompareFlexibleSheetPairs(in, [](std::string_view) {}).ok());

    Result<xlsx::Workbook> source = xlsx::Workbook::open(in.cmpFile);
    Result<xlsx::Workbook> diff = xlsx::Workbook::open(in.outExcelFile);
    ASSERT_TRUE(source.ok() && diff.ok());
    const Result<xlsx::SheetData> compared = source->readSheet("Amounts");
    const Result<xlsx::SheetData> sheet = diff->readSheet("A");
    ASSERT_TRUE(compared.ok() && sheet.ok());
    EXPECT_EQ(sheet->rows, compared->rows);

    const std::string builtin44 = xlsx::withPlainTextSection(xlsx::builtinFormatCode(44));
    struct Row {
        int row;
        std::string code;
        bool changed;
    };
    const Row rows[] = {
        {2, "0.00;-0.00;0;@", true},
        {3, "_(* #,##0_);_(* (#,##0);_(* \"-\"_);@", false},
        {4, "_ ¥* #,##0.00_ ;_ ¥* -#,##0.00_ ;_ ¥* \"-\"??_ ;@", true},
        {5, builtin44, true},
        {6, "\"Dept: \"@", true},               // text cells: as they were
        {7, "0.00;-0.00;0;\"<\"@\">\"", false},
        {8, "@", true},                           // a number under a text-only format
    };
    ASSERT_FALSE(builtin44.empty());
    for (const Row& r : rows) {
        const xlsx::Style* style = diff->style(sheet->styleIdAt(2, r.row));
        ASSERT_NE(style, nullptr) << r.row;
        EXPECT_EQ(style->numFmt.code, r.code) << r.row;
        EXPECT_EQ(style->fill.fgColor == xlsx::Color::rgb(0xFFFF0000), r.changed) << r.row;
    }
}

}  // namespace
}  // namespace sw
