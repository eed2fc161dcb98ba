// The diff workbook as another spreadsheet program sees it: LibreOffice loads it
// and converts it to a flat OpenDocument file, whose text is checked here.
// Skipped when soffice is not installed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <regex>
#include <string>
#include <vector>

#include "compare/compare.h"
#include "xlsx/read/workbook.h"
#include "test_support.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using testing::countOf;
using testing::fixture;
using testing::readFile;
using testing::zipEntries;
using testing::ScratchDir;

bool haveSoffice() { return std::system("soffice --version > /dev/null 2>&1") == 0; }

TEST(LibreOffice, LoadsTheDiffWorkbookWithFormatsHighlightsAndComments) {
    if (!haveSoffice()) GTEST_SKIP() << "soffice is not installed";
    ScratchDir dir;
    CompareInputs in;
    in.srcFile = fixture("basic_old.xlsx").string();
    in.cmpFile = fixture("basic_new.xlsx").string();
    in.sheetPairs = {{"Fmt", "Fmt", "F"}, {"Data", "Data", "D"}};
    in.highlightClr = "#FF0000";
    in.keepOriginalFormat = true;
    in.showOldInComment = true;
    in.outExcelFile = (dir / "diff.xlsx").string();
    in.outLogFile = (dir / "diff.txt").string();
    ASSERT_TRUE(CompareFlexibleSheetPairs(in, [](std::string_view) {}).ok());

    // A private profile, so a running LibreOffice or a parallel test does not interfere.
    const std::string command = "soffice -env:UserInstallation=file://" + (dir / "profile").string() +
                                " --headless --convert-to fods --outdir \"" + dir.path().string() + "\" \"" +
                                in.outExcelFile + "\" > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string fods = readFile(dir / "diff.fods");
    ASSERT_FALSE(fods.empty());

    EXPECT_NE(fods.find("table:name=\"F\""), std::string::npos);
    EXPECT_NE(fods.find("table:name=\"D\""), std::string::npos);
    for (const char* text : {"1,234.50", "wrapped text", "99.00", "only new"})
        EXPECT_NE(fods.find(std::string(">") + text + "<"), std::string::npos) << text;
    EXPECT_NE(fods.find("table:number-columns-spanned=\"3\""), std::string::npos);  // A1:C1
    EXPECT_NE(fods.find("fo:background-color=\"#ff0000\""), std::string::npos);
    EXPECT_NE(fods.find("fo:background-color=\"#ffff00\""), std::string::npos);  // the title's own fill
    EXPECT_NE(fods.find("style:font-name=\"Arial\""), std::string::npos);
    // The widths LibreOffice gives the new workbook's own columns (9.140625 and 20.7109375).
    EXPECT_NE(fods.find("style:column-width=\"0.8299in\""), std::string::npos);
    EXPECT_NE(fods.find("style:column-width=\"2.0138in\""), std::string::npos);
    EXPECT_EQ(countOf(fods, "<office:annotation"), 3 + 7);  // F: A2, B2, A3; D: seven non-empty old texts
    EXPECT_NE(fods.find("旧数据: "), std::string::npos);
    // Every sheet marks "number stored as text" as ignored; the number-like texts stay texts.
    for (const char* part : {"xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml"})
        EXPECT_NE(zipEntries(in.outExcelFile, part).find("numberStoredAsText=\"1\"/></ignoredErrors>"),
                  std::string::npos)
            << part;
    EXPECT_FALSE(std::regex_search(fods, std::regex("office:value-type=\"(float|percentage|currency|date|time)\"")));
}

// The fields of one CSV line as LibreOffice writes them: quoted when needed,
// a doubled quote inside quotes.
std::vector<std::string> csvFields(const std::string& line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// Numbers under formats with a text section show, through LibreOffice's "as
// shown" CSV export, exactly the texts that were compared; text cells show
// through their text section as in the source.
TEST(LibreOffice, ShowsTheComparedTextsUnderFormatsWithATextSection) {
    if (!haveSoffice()) GTEST_SKIP() << "soffice is not installed";
    ScratchDir dir;
    const fs::path fixtures = fs::path(SHEETWISE_FIXTURES) / "numfmt";
    CompareInputs in;
    in.srcFile = (fixtures / "text_sections_old.xlsx").string();
    in.cmpFile = (fixtures / "text_sections_new.xlsx").string();
    in.sheetPairs = {{"Amounts", "Amounts", "A"}};
    in.highlightClr = "#FF0000";
    in.keepOriginalFormat = true;
    in.outExcelFile = (dir / "diff.xlsx").string();
    in.outLogFile = (dir / "diff.txt").string();
    ASSERT_TRUE(CompareFlexibleSheetPairs(in, [](std::string_view) {}).ok());

    // UTF-8, comma-separated, cell contents as shown.
    const std::string command = "soffice -env:UserInstallation=file://" + (dir / "profile").string() +
                                " --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true'"
                                " --outdir \"" + dir.path().string() + "\" \"" + in.outExcelFile + "\" > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::istringstream csv(readFile(dir / "diff.csv"));

    Result<xlsx::Workbook> source = xlsx::Workbook::open(in.cmpFile);
    ASSERT_TRUE(source.ok());
    const Result<xlsx::SheetData> compared = source->readSheet("Amounts");
    ASSERT_TRUE(compared.ok());
    // Numbers: the compared text; text cells: as the source shows them.
    const std::map<std::string, std::string> textCells = {{"dept", "Dept: Sales"}, {"angled text", "<x>"}};
    std::string line;
    std::size_t row = 0;
    for (; std::getline(csv, line); ++row) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        ASSERT_LT(row, compared->rows.size()) << line;
        const std::vector<std::string> fields = csvFields(line);
        ASSERT_EQ(fields.size(), 2u) << line;
        const auto text = textCells.find(fields[0]);
        const std::string expected = text != textCells.end() ? text->second : std::string(compared->rows[row][1]);
        EXPECT_EQ(fields[1], expected) << fields[0];
    }
    EXPECT_EQ(row, compared->rows.size());
}

}  // namespace
}  // namespace sw
