// Files we save, opened by LibreOffice: it must load each one and see the same
// texts, fills, merged ranges and comments. Skipped where soffice is missing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "write_test_support.h"
#include "xlsx/write/workbook_writer.h"

namespace sw::xlsx {
namespace {

using testing::countOf;
using testing::readZipEntry;
using testing::ScratchDir;

bool haveSoffice() {
#ifdef _WIN32
    return false;
#else
    return std::system("command -v soffice >/dev/null 2>&1") == 0;
#endif
}

Comment noteOf(const std::string& old) {
    RunFont title;
    title.bold = true;
    title.color = Color::rgb(*parseColorCode("#6c0808ff"));
    RunFont body{false, Color::indexed(81), 9, "Calibri", 2};
    return Comment{"Sheetwise", 180, 40, {{"旧数据: \n", title}, {old, body}}};
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void fillDiffLike(WorkbookWriter& wb) {
    ASSERT_TRUE(wb.renameSheet("Sheet1", "对比 A").ok());
    WorksheetWriter* s = wb.sheet("对比 A");
    Style hl;
    hl.fill.patternType = "solid";
    hl.fill.fgColor = Color::rgb(*parseColorCode("#FF0000"));
    const int red = *wb.createStyle(hl);
    ASSERT_TRUE(s->merge(*parseRangeReference("A1:C1")).ok());
    ASSERT_TRUE(s->setText(1, 1, "Merged title").ok());
    ASSERT_TRUE(s->setText(1, 2, "  kept blanks  ").ok());
    ASSERT_TRUE(s->setText(2, 2, "changed <new> & more").ok());
    ASSERT_TRUE(s->setText(3, 3, "0012").ok());  // a text that looks like a number
    ASSERT_TRUE(s->setStyle(2, 2, red).ok());
    ASSERT_TRUE(s->addComment(2, 2, noteOf("old text")).ok());
    ASSERT_TRUE(s->setColumnWidth(2, 2, 25).ok());
    ASSERT_TRUE(s->setRowHeight(2, 30).ok());
    WorksheetWriter* second = *wb.addSheet("Second");
    ASSERT_TRUE(second->setText(1, 1, "中文").ok());
}

void fillManyComments(WorkbookWriter& wb) {
    WorksheetWriter* s = wb.sheet("Sheet1");
    for (int row = 1; row <= 1100; ++row) {
        ASSERT_TRUE(s->setText(1, row, "v" + std::to_string(row)).ok());
        ASSERT_TRUE(s->addComment(1, row, noteOf("o" + std::to_string(row))).ok());
    }
}

void fillFormats(WorkbookWriter& wb) {
    WorksheetWriter* s = wb.sheet("Sheet1");
    Style g;
    g.fill.gradient = true;
    g.fill.degree = 90;
    g.fill.stops = {{0, Color::rgb(0xFFFFFFFF)}, {1, Color::rgb(0xFF4F81BD)}};
    g.font.name = "Arial";
    g.font.bold = true;
    g.border.bottom = {"thick", Color::indexed(10)};
    g.numFmt = {170, "0.00\"x\""};
    g.alignment.horizontal = "center";
    Style green;
    green.fill.patternType = "solid";
    green.fill.fgColor = Color::rgb(*parseColorCode("#0f0"));
    ASSERT_TRUE(s->setText(1, 1, "gradient").ok());
    ASSERT_TRUE(s->setStyle(1, 1, *wb.createStyle(g)).ok());
    ASSERT_TRUE(s->setText(1, 2, "green").ok());
    ASSERT_TRUE(s->setStyle(1, 2, *wb.createStyle(green)).ok());
}

TEST(LibreOffice, OpensOurFilesAndSeesTextsFillsMergesAndComments) {
    if (!haveSoffice()) GTEST_SKIP() << "soffice is not installed";
    ScratchDir dir("libreoffice");
    WorkbookWriter diff, many, formats;
    fillDiffLike(diff);
    fillManyComments(many);
    fillFormats(formats);
    ASSERT_TRUE(diff.save(dir.file("diff.xlsx")).ok());
    ASSERT_TRUE(many.save(dir.file("many.xlsx")).ok());
    ASSERT_TRUE(formats.save(dir.file("formats.xlsx")).ok());

    // One start-up for all files, with a profile of its own so parallel runs don't collide.
    const std::string profile = "file://" + (dir.path() / "profile").string();
    const std::string command = "cd '" + dir.path().string() + "' && soffice --headless -env:UserInstallation=" +
                                profile + " --convert-to fods --outdir out diff.xlsx many.xlsx formats.xlsx" +
                                " >soffice.log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << readFile(dir.file("soffice.log"));

    const std::string diffXml = readFile(dir.file("out/diff.fods"));
    ASSERT_FALSE(diffXml.empty()) << readFile(dir.file("soffice.log"));
    EXPECT_NE(diffXml.find("table:name=\"对比 A\""), std::string::npos);
    EXPECT_NE(diffXml.find("table:name=\"Second\""), std::string::npos);
    EXPECT_NE(diffXml.find(">Merged title<"), std::string::npos);
    EXPECT_NE(diffXml.find("table:number-columns-spanned=\"3\""), std::string::npos);
    EXPECT_NE(diffXml.find("changed &lt;new&gt; &amp; more"), std::string::npos);
    EXPECT_NE(diffXml.find("kept blanks"), std::string::npos);
    EXPECT_NE(diffXml.find(">中文<"), std::string::npos);
    EXPECT_NE(diffXml.find("fo:background-color=\"#ff0000\""), std::string::npos);
    EXPECT_EQ(countOf(diffXml, "<office:annotation"), 1u);
    EXPECT_NE(diffXml.find("old text"), std::string::npos);
    // The sheet tells Excel to ignore "number stored as text"; LibreOffice loads
    // it all the same and keeps the number-like text a text.
    EXPECT_NE(readZipEntry(dir.file("diff.xlsx"), "xl/worksheets/sheet1.xml")
                  ->find("<ignoredErrors><ignoredError sqref=\"A1:C3\" numberStoredAsText=\"1\"/></ignoredErrors>"),
              std::string::npos);
    EXPECT_TRUE(std::regex_search(diffXml, std::regex("office:value-type=\"string\"[^>]*>\\s*<text:p>0012</text:p>")));
    EXPECT_FALSE(std::regex_search(diffXml, std::regex("office:value-type=\"(float|percentage|currency|date|time)\"")));

    const std::string manyXml = readFile(dir.file("out/many.fods"));
    ASSERT_FALSE(manyXml.empty());
    EXPECT_EQ(countOf(manyXml, "<office:annotation"), 1100u);
    EXPECT_NE(manyXml.find(">o1100<"), std::string::npos);

    const std::string formatsXml = readFile(dir.file("out/formats.fods"));
    ASSERT_FALSE(formatsXml.empty());
    EXPECT_NE(formatsXml.find(">gradient<"), std::string::npos);
    EXPECT_NE(formatsXml.find("fo:background-color=\"#00ff00\""), std::string::npos);
}

}  // namespace
}  // namespace sw::xlsx
