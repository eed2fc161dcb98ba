// The diff workbook as another spreadsheet program sees it: LibreOffice loads it
// and converts it to a flat OpenDocument file, whose text is checked here.
// Skipped when soffice is not installed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "compare/compare.h"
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

}  // namespace
}  // namespace sw
