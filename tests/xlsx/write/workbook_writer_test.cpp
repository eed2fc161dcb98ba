// The workbook as saved: sheets, cells, formats, sizes, merges, comments and
// the save itself, checked in the XML parts of the written package.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>

#include "write_test_support.h"
#include "xlsx/base/limits.h"
#include "xlsx/read/workbook.h"
#include "without_root.h"
#include "xlsx/write/workbook_writer.h"
#include "xlsx/write/zip_writer.h"

namespace sw::xlsx {
namespace {

using testing::countOf;
using testing::readZipEntry;
using testing::ScratchDir;

std::string savedPart(WorkbookWriter& wb, const ScratchDir& dir, const std::string& part) {
    const std::string path = dir.file("out.xlsx");
    Status saved = wb.save(path);
    EXPECT_TRUE(saved.ok()) << saved.message();
    return readZipEntry(path, part).value_or("<missing " + part + ">");
}

// --- sheets ---------------------------------------------------------------

TEST(SheetNames, RefusedNamesGiveErrors) {
    for (std::string bad : std::vector<std::string>{"", "'quoted", "quoted'", "a:b", "a\\b", "a/b", "a?b", "a*b", "a[b", "a]b",
                            std::string(32, 'x'), std::string("tab\there")}) {
        EXPECT_FALSE(WorkbookWriter::validateSheetName(bad).ok()) << bad;
    }
    // 31 characters of three bytes each: counted in characters, not bytes.
    std::string cjk;
    for (int i = 0; i < 31; ++i) cjk += "表";
    for (std::string good : {std::string("Sheet1"), std::string("it's"), std::string(31, 'x'), cjk}) {
        EXPECT_TRUE(WorkbookWriter::validateSheetName(good).ok()) << good;
    }
}

TEST(Sheets, NewWorkbookRenameAddAndCaseInsensitiveLookup) {
    WorkbookWriter wb;
    EXPECT_EQ(wb.sheetNames(), std::vector<std::string>{"Sheet1"});
    ASSERT_TRUE(wb.renameSheet("SHEET1", "Änderung").ok());
    auto added = wb.addSheet("Second");
    ASSERT_TRUE(added.ok());
    auto again = wb.addSheet("äNDERUNG");  // exists, letter case ignored (non-ASCII too)
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(*again, wb.sheet("Änderung"));
    EXPECT_EQ((*again)->name(), "Änderung");
    EXPECT_EQ(wb.sheetNames(), (std::vector<std::string>{"Änderung", "Second"}));
    EXPECT_FALSE(wb.addSheet("bad/name").ok());
    EXPECT_FALSE(wb.renameSheet("Second", "änderung").ok());  // would collide
    EXPECT_FALSE(wb.renameSheet("missing", "x").ok());
    EXPECT_TRUE(wb.renameSheet("Second", "SECOND").ok());  // same sheet, other case

    ScratchDir dir("sheets");
    const std::string workbook = savedPart(wb, dir, "xl/workbook.xml");
    EXPECT_NE(workbook.find("<sheet name=\"Änderung\" sheetId=\"1\" r:id=\"rId1\"/>"), std::string::npos);
    EXPECT_NE(workbook.find("<sheet name=\"SECOND\" sheetId=\"2\" r:id=\"rId2\"/>"), std::string::npos);
    const std::string first = *readZipEntry(dir.file("out.xlsx"), "xl/worksheets/sheet1.xml");
    const std::string second = *readZipEntry(dir.file("out.xlsx"), "xl/worksheets/sheet2.xml");
    EXPECT_NE(first.find("tabSelected=\"1\""), std::string::npos);
    EXPECT_EQ(second.find("tabSelected"), std::string::npos);
}

TEST(Sheets, NewWorkbookHasDefaultStylesAndTheme) {
    WorkbookWriter wb;
    ScratchDir dir("defaults");
    const std::string styles = savedPart(wb, dir, "xl/styles.xml");
    EXPECT_NE(styles.find("<fonts count=\"1\"><font><sz val=\"11\"/><color theme=\"1\"/><name val=\"Calibri\"/>"
                          "<family val=\"2\"/><scheme val=\"minor\"/></font></fonts>"),
              std::string::npos);
    EXPECT_NE(styles.find("<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
                          "<fill><patternFill patternType=\"gray125\"/></fill></fills>"),
              std::string::npos);
    EXPECT_NE(styles.find("<cellXfs count=\"1\">"), std::string::npos);
    const auto theme = readZipEntry(dir.file("out.xlsx"), "xl/theme/theme1.xml");
    ASSERT_TRUE(theme.has_value());
    EXPECT_NE(theme->find("<a:minorFont><a:latin typeface=\"Calibri\"/>"), std::string::npos);
}

// --- cells ----------------------------------------------------------------

TEST(Cells, WrittenInAnyOrderComeOutSortedAndOverwritesChangeOneCell) {
    WorkbookWriter wb;
    WorksheetWriter* s = wb.sheet("Sheet1");
    ASSERT_TRUE(s->setText(2, 3, "b3").ok());
    ASSERT_TRUE(s->setText(1, 3, "a3").ok());
    ASSERT_TRUE(s->setText(28, 1, "ab1").ok());
    ASSERT_TRUE(s->setText(1, 1, "old").ok());
    ASSERT_TRUE(s->setText(1, 1, "").ok());  // an empty text is still a text cell
    ASSERT_TRUE(s->setText(3, 2, "c2").ok());
    EXPECT_FALSE(s->setText(0, 1, "x").ok());
    EXPECT_FALSE(s->setText(1, kMaxRows + 1, "x").ok());
    EXPECT_FALSE(s->setText(kMaxColumns + 1, 1, "x").ok());

    ScratchDir dir("cells");
    const std::string sheet = savedPart(wb, dir, "xl/worksheets/sheet1.xml");
    const std::string strings = *readZipEntry(dir.file("out.xlsx"), "xl/sharedStrings.xml");
    const std::regex cellRe("<c r=\"([A-Z]+[0-9]+)\"[^>]*t=\"s\"><v>([0-9]+)</v></c>");
    std::vector<std::string> refs;
    for (auto it = std::sregex_iterator(sheet.begin(), sheet.end(), cellRe); it != std::sregex_iterator(); ++it) {
        refs.push_back((*it)[1]);
    }
    EXPECT_EQ(refs, (std::vector<std::string>{"A1", "AB1", "C2", "A3", "B3"}));
    EXPECT_NE(sheet.find("<dimension ref=\"A1:AB3\"/>"), std::string::npos);
    EXPECT_NE(strings.find("<si><t></t></si>"), std::string::npos);
}

// The order a sheet copy writes in: every row made first by its height, then each
// row's cells (with a size hint), then changes that go back to earlier rows and
// rows between them.
TEST(Cells, FillOverRowsMadeEarlierThenRevisitsLandOnTheRightRows) {
    WorkbookWriter wb;
    WorksheetWriter* s = wb.sheet("Sheet1");
    for (int row : {2, 4, 6}) ASSERT_TRUE(s->setRowHeight(row, 20 + row).ok());
    for (int row : {2, 4, 6}) {
        const std::vector<std::string> texts{"A" + std::to_string(row), "B" + std::to_string(row)};
        ASSERT_TRUE(s->setTexts(1, row, texts).ok());
        for (int col = 1; col <= 2; ++col) ASSERT_TRUE(s->setStyle(col, row, 0).ok());
    }
    ASSERT_TRUE(s->setText(3, 2, "C2").ok());  // back to the first row
    ASSERT_TRUE(s->setText(1, 5, "A5").ok());  // a row between two made ones
    ASSERT_TRUE(s->setText(2, 4, "B4 new").ok());
    ASSERT_TRUE(s->setText(1, 1, "A1").ok());  // a row before all others
    EXPECT_FALSE(s->setTexts(1, kMaxRows + 1, std::vector<std::string>{"x"}).ok());

    ScratchDir dir("fill_order");
    const std::string sheet = savedPart(wb, dir, "xl/worksheets/sheet1.xml");
    const std::regex rowRe("<row r=\"([0-9]+)\"( ht=\"([0-9]+)\")?");
    std::vector<std::string> rows;
    for (auto it = std::sregex_iterator(sheet.begin(), sheet.end(), rowRe); it != std::sregex_iterator(); ++it)
        rows.push_back((*it)[1].str() + ":" + (*it)[3].str());
    EXPECT_EQ(rows, (std::vector<std::string>{"1:", "2:22", "4:24", "5:", "6:26"}));
    const std::regex cellRe("<c r=\"([A-Z]+[0-9]+)\"");
    std::vector<std::string> refs;
    for (auto it = std::sregex_iterator(sheet.begin(), sheet.end(), cellRe); it != std::sregex_iterator(); ++it)
        refs.push_back((*it)[1]);
    EXPECT_EQ(refs, (std::vector<std::string>{"A1", "A2", "B2", "C2", "A4", "B4", "A5", "A6", "B6"}));
    const std::string strings = *readZipEntry(dir.file("out.xlsx"), "xl/sharedStrings.xml");
    EXPECT_NE(strings.find("<t>B4 new</t>"), std::string::npos);
}

// A run of texts lands like the same texts set one by one: among existing cells,
// across the sheet's last column (those that fit are kept), and cut when too long.
TEST(Cells, RunOfTextsMatchesTextsSetOneByOne) {
    const std::string tooLong(kMaxCellChars + 5, 'x');
    std::vector<std::string> many;
    for (int i = 0; i < 70; ++i) many.push_back("t" + std::to_string(i % 40));  // more than one batch, repeats
    auto fill = [&](WorksheetWriter& s, bool asRuns) {
        auto put = [&](int col, int row, const std::vector<std::string>& texts) {
            if (asRuns) return s.setTexts(col, row, texts).ok();
            bool ok = true;
            for (std::size_t i = 0; i < texts.size() && ok; ++i) ok = s.setText(col + static_cast<int>(i), row, texts[i]).ok();
            return ok;
        };
        EXPECT_TRUE(s.setText(3, 1, "c1").ok());
        EXPECT_TRUE(put(2, 1, {"b1", "c1 new", "d1"}));  // over an existing cell
        EXPECT_TRUE(put(1, 2, many));
        EXPECT_TRUE(put(1, 3, {"", tooLong}));
        EXPECT_FALSE(put(kMaxColumns - 1, 4, {"y", "z", "past the edge"}));
    };
    WorkbookWriter one, runs;
    fill(*one.sheet("Sheet1"), false);
    fill(*runs.sheet("Sheet1"), true);
    ScratchDir dirOne("texts_one"), dirRuns("texts_runs");
    EXPECT_EQ(savedPart(one, dirOne, "xl/worksheets/sheet1.xml"), savedPart(runs, dirRuns, "xl/worksheets/sheet1.xml"));
    const std::string strings = *readZipEntry(dirRuns.file("out.xlsx"), "xl/sharedStrings.xml");
    EXPECT_EQ(strings, *readZipEntry(dirOne.file("out.xlsx"), "xl/sharedStrings.xml"));
    EXPECT_EQ(countOf(strings, "<si>"), 4u + 40u + 2u + 2u);  // c1 b1 "c1 new" d1, t0..t39, "" and the cut one, y z
    EXPECT_NE(strings.find(std::string(kMaxCellChars, 'x') + "</t>"), std::string::npos);
}

TEST(Cells, LongTextIsCutToCharactersAndBlanksAreKept) {
    WorkbookWriter wb;
    WorksheetWriter* s = wb.sheet("Sheet1");
    std::string longText;
    for (std::size_t i = 0; i < kMaxCellChars + 10; ++i) longText += "é";  // two bytes each
    ASSERT_TRUE(s->setText(1, 1, longText).ok());
    ASSERT_TRUE(s->setText(1, 2, "  padded\n").ok());
    ScratchDir dir("long");
    const std::string strings = savedPart(wb, dir, "xl/sharedStrings.xml");
    std::string expected;
    for (std::size_t i = 0; i < kMaxCellChars; ++i) expected += "é";
    EXPECT_NE(strings.find("<t>" + expected + "</t>"), std::string::npos);
    EXPECT_EQ(strings.find(expected + "é"), std::string::npos);
    EXPECT_NE(strings.find("<t xml:space=\"preserve\">  padded\n</t>"), std::string::npos);
}

// --- formats --------------------------------------------------------------

Style highlight(std::uint32_t argb) {
    Style s;
    s.fill.patternType = "solid";
    s.fill.fgColor = Color::rgb(argb);
    return s;
}

TEST(Formats, EqualDescriptionsShareOneIdAndDefaultIsZero) {
    WorkbookWriter wb;
    EXPECT_EQ(*wb.createStyle(Style{}), 0);
    const int a = *wb.createStyle(highlight(0xFFFF0000));
    const int b = *wb.createStyle(highlight(0xFFFF0000));
    const int c = *wb.createStyle(highlight(0xFF00FF00));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(a, b);
    EXPECT_EQ(c, 2);
    ScratchDir dir("share");
    const std::string styles = savedPart(wb, dir, "xl/styles.xml");
    EXPECT_NE(styles.find("<cellXfs count=\"3\">"), std::string::npos);
    EXPECT_NE(styles.find("<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFFF0000\"/></patternFill></fill>"),
              std::string::npos);
    // The highlight keeps the default font, border and number format.
    EXPECT_NE(styles.find("<xf numFmtId=\"0\" fontId=\"0\" fillId=\"2\" borderId=\"0\" xfId=\"0\" applyFill=\"1\"/>"),
              std::string::npos);
}

TEST(Formats, LimitsAreRefused) {
    WorkbookWriter wb;
    Style longName;
    longName.font.name = std::string(32, 'F');
    EXPECT_FALSE(wb.createStyle(longName).ok());
    longName.font.name = std::string(31, 'F');
    EXPECT_TRUE(wb.createStyle(longName).ok());
    Style big;
    big.font.size = 409.5;
    EXPECT_FALSE(wb.createStyle(big).ok());
    big.font.size = 409;
    EXPECT_TRUE(wb.createStyle(big).ok());

    WorkbookWriter full;
    int created = 1;  // the default format
    for (; created < kMaxCellFormats; ++created) {
        ASSERT_TRUE(full.createStyle(highlight(0xFF000000u + static_cast<std::uint32_t>(created))).ok());
    }
    EXPECT_FALSE(full.createStyle(highlight(0xFFFFFFFF)).ok());
    EXPECT_TRUE(full.createStyle(highlight(0xFF000001)).ok());  // an existing one is still found
    EXPECT_FALSE(full.sheet("Sheet1")->setStyle(1, 1, kMaxCellFormats).ok());
}

TEST(Formats, EveryPartOfTheDescriptionIsWritten) {
    Style s;
    s.font.name = "Arial";
    s.font.size = 12.5;
    s.font.bold = s.font.italic = s.font.strike = true;
    s.font.underline = "double";
    s.font.vertAlign = "superscript";
    s.font.color = Color::rgb(0xFF112233);
    s.font.family = 2;
    s.font.charset = 134;
    s.fill.gradient = true;
    s.fill.degree = 90;
    s.fill.stops = {{0, Color::rgb(0xFFFFFFFF)}, {1, Color::theme(4, -0.25)}};
    s.border.left = {"thin", Color::indexed(8)};
    s.border.diagonal = {"dashed", Color::automatic()};
    s.border.diagonalUp = true;
    s.alignment.horizontal = "center";
    s.alignment.vertical = "top";
    s.alignment.textRotation = 90;
    s.alignment.wrapText = true;
    s.alignment.indent = 2;
    s.protection.locked = false;
    s.protection.hidden = true;
    s.numFmt = {170, "0.000\"kg\""};

    WorkbookWriter wb;
    ASSERT_EQ(*wb.createStyle(s), 1);
    ScratchDir dir("parts");
    const std::string x = savedPart(wb, dir, "xl/styles.xml");
    EXPECT_NE(x.find("<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"0.000&quot;kg&quot;\"/></numFmts>"),
              std::string::npos);
    EXPECT_NE(x.find("<font><b/><i/><strike/><u val=\"double\"/><vertAlign val=\"superscript\"/><sz val=\"12.5\"/>"
                     "<color rgb=\"FF112233\"/><name val=\"Arial\"/><family val=\"2\"/><charset val=\"134\"/></font>"),
              std::string::npos);
    EXPECT_NE(x.find("<fill><gradientFill degree=\"90\"><stop position=\"0\"><color rgb=\"FFFFFFFF\"/></stop>"
                     "<stop position=\"1\"><color theme=\"4\" tint=\"-0.25\"/></stop></gradientFill></fill>"),
              std::string::npos);
    EXPECT_NE(x.find("<border diagonalUp=\"1\"><left style=\"thin\"><color indexed=\"8\"/></left><right/><top/>"
                     "<bottom/><diagonal style=\"dashed\"><color auto=\"1\"/></diagonal></border>"),
              std::string::npos);
    EXPECT_NE(x.find("<xf numFmtId=\"164\" fontId=\"1\" fillId=\"2\" borderId=\"1\" xfId=\"0\" applyNumberFormat=\"1\" "
                     "applyFont=\"1\" applyFill=\"1\" applyBorder=\"1\" applyAlignment=\"1\" applyProtection=\"1\">"
                     "<alignment horizontal=\"center\" vertical=\"top\" textRotation=\"90\" wrapText=\"1\" indent=\"2\"/>"
                     "<protection locked=\"0\" hidden=\"1\"/></xf>"),
              std::string::npos);
}

TEST(Formats, NumberFormatIds) {
    WorkbookWriter wb;
    const auto withNumFmt = [](int id, std::string code) {
        Style s;
        s.numFmt = {id, std::move(code)};
        return s;
    };
    ASSERT_TRUE(wb.createStyle(withNumFmt(14, "")).ok());            // built-in by id
    ASSERT_TRUE(wb.createStyle(withNumFmt(10, "0.00%")).ok());       // built-in with its own code
    ASSERT_TRUE(wb.createStyle(withNumFmt(200, "yyyy-mm-dd")).ok()); // custom from another workbook
    ASSERT_TRUE(wb.createStyle(withNumFmt(181, "yyyy-mm-dd")).ok()); // same code, other source id
    ASSERT_TRUE(wb.createStyle(withNumFmt(14, "d/m/yyyy")).ok());    // a redefined built-in id
    ScratchDir dir("numfmt");
    const std::string x = savedPart(wb, dir, "xl/styles.xml");
    EXPECT_NE(x.find("<numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"yyyy-mm-dd\"/>"
                     "<numFmt numFmtId=\"165\" formatCode=\"d/m/yyyy\"/></numFmts>"),
              std::string::npos);
    for (const char* id : {"numFmtId=\"14\" fontId", "numFmtId=\"10\" fontId", "numFmtId=\"165\" fontId"}) {
        EXPECT_NE(x.find(id), std::string::npos) << id;
    }
    EXPECT_EQ(countOf(x, "numFmtId=\"164\" fontId"), 2u);
}

// --- sizes and merges -----------------------------------------------------

TEST(SizesAndMerges, WidthsHeightsAndTheirLimits) {
    WorkbookWriter wb;
    WorksheetWriter* s = wb.sheet("Sheet1");
    ASSERT_TRUE(s->setColumnWidth(1, 1, 20.5).ok());
    ASSERT_TRUE(s->setColumnWidth(2, 4, 9.140625).ok());
    ASSERT_TRUE(s->setColumnWidth(5, 5, 255).ok());
    EXPECT_FALSE(s->setColumnWidth(6, 6, 255.5).ok());
    EXPECT_FALSE(s->setColumnWidth(0, 2, 10).ok());
    ASSERT_TRUE(s->setRowHeight(3, 409).ok());
    ASSERT_TRUE(s->setRowHeight(1, 30.75).ok());
    EXPECT_FALSE(s->setRowHeight(2, 409.25).ok());
    ASSERT_TRUE(s->setText(1, 1, "x").ok());
    ScratchDir dir("sizes");
    const std::string x = savedPart(wb, dir, "xl/worksheets/sheet1.xml");
    EXPECT_NE(x.find("<cols><col min=\"1\" max=\"1\" width=\"20.5\" customWidth=\"1\"/>"
                     "<col min=\"2\" max=\"4\" width=\"9.140625\" customWidth=\"1\"/>"
                     "<col min=\"5\" max=\"5\" width=\"255\" customWidth=\"1\"/></cols>"),
              std::string::npos);
    EXPECT_NE(x.find("<row r=\"1\" ht=\"30.75\" customHeight=\"1\"><c r=\"A1\" t=\"s\">"), std::string::npos);
    EXPECT_NE(x.find("<row r=\"3\" ht=\"409\" customHeight=\"1\"/>"), std::string::npos);
    EXPECT_EQ(x.find("<row r=\"2\""), std::string::npos);
}

TEST(SizesAndMerges, OverlappingMergeIsRefusedAndWritesInsideARangeStayPerCell) {
    WorkbookWriter wb;
    WorksheetWriter* s = wb.sheet("Sheet1");
    const auto range = [](const char* ref) { return *parseRangeReference(ref); };
    ASSERT_TRUE(s->merge(range("B2:D4")).ok());
    for (const char* overlapping : {"B2:B2", "D4:E5", "A1:B2", "C3", "A3:Z3", "A1:XFD1048576"}) {
        EXPECT_FALSE(s->merge(range(overlapping)).ok()) << overlapping;
    }
    for (const char* fine : {"E2:F4", "B5:D5", "A1:A100"}) EXPECT_TRUE(s->merge(range(fine)).ok()) << fine;
    ASSERT_TRUE(s->setText(2, 2, "first").ok());
    ASSERT_TRUE(s->setText(3, 3, "inside").ok());
    ScratchDir dir("merges");
    const std::string x = savedPart(wb, dir, "xl/worksheets/sheet1.xml");
    EXPECT_NE(x.find("<mergeCells count=\"4\"><mergeCell ref=\"B2:D4\"/><mergeCell ref=\"E2:F4\"/>"
                     "<mergeCell ref=\"B5:D5\"/><mergeCell ref=\"A1:A100\"/></mergeCells>"),
              std::string::npos);
    EXPECT_NE(x.find("<c r=\"B2\" t=\"s\">"), std::string::npos);
    EXPECT_NE(x.find("<c r=\"C3\" t=\"s\">"), std::string::npos);
}

TEST(SizesAndMerges, TensOfThousandsOfMergesAndLargeRanges) {
    WorkbookWriter wb;
    WorksheetWriter* s = wb.sheet("Sheet1");
    // 50,000 two-cell ranges: a quadratic check would take minutes.
    for (int row = 1; row <= 25000; ++row) {
        ASSERT_TRUE(s->merge({{1, row}, {2, row}}).ok());
        ASSERT_TRUE(s->merge({{3, row}, {4, row}}).ok());
    }
    EXPECT_FALSE(s->merge({{2, 12345}, {3, 12345}}).ok());
    EXPECT_FALSE(s->merge({{4, 100}, {200, 30000}}).ok());     // large, overlapping the small ones
    ASSERT_TRUE(s->merge({{5, 1}, {300, 30000}}).ok());         // large, beside them
    EXPECT_FALSE(s->merge({{250, 25000}, {250, 25000}}).ok());  // small, inside the large one
    EXPECT_TRUE(s->merge({{301, 1}, {301, 2}}).ok());
}

// --- comments -------------------------------------------------------------

Comment oldTextComment(std::string old) {
    RunFont title;
    title.bold = true;
    title.color = Color::rgb(*parseColorCode("#6c0808ff"));
    return Comment{"Sheetwise", 180, 40, {{"旧数据: \n", title}, {std::move(old), std::nullopt}}};
}

TEST(Comments, PartHoldsAuthorsOnceAndRunsWithTheirFonts) {
    WorkbookWriter wb;
    WorksheetWriter* s = wb.sheet("Sheet1");
    ASSERT_TRUE(s->addComment(2, 3, oldTextComment("old <b>")).ok());
    ASSERT_TRUE(s->addComment(1, 1, oldTextComment(" x ")).ok());
    RunFont full{true, Color::indexed(81), 9, "Arial", 2};
    ASSERT_TRUE(s->addComment(3, 1, Comment{"Other", 180, 40, {{"r", full}}}).ok());
    ScratchDir dir("comments");
    const std::string x = savedPart(wb, dir, "xl/comments1.xml");
    EXPECT_NE(x.find("<authors><author>Sheetwise</author><author>Other</author></authors>"), std::string::npos);
    EXPECT_NE(x.find("<comment ref=\"A1\" authorId=\"0\"><text><r><rPr><b/><color rgb=\"FF6C0808\"/></rPr>"
                     "<t xml:space=\"preserve\">旧数据: \n</t></r><r><rPr><sz val=\"9\"/><color indexed=\"81\"/>"
                     "<rFont val=\"Calibri\"/><family val=\"2\"/></rPr><t xml:space=\"preserve\"> x </t></r>"
                     "</text></comment>"),
              std::string::npos);
    EXPECT_NE(x.find("<t>old &lt;b&gt;</t>"), std::string::npos);
    EXPECT_NE(x.find("<comment ref=\"C1\" authorId=\"1\"><text><r><rPr><b/><sz val=\"9\"/><color indexed=\"81\"/>"
                     "<rFont val=\"Arial\"/><family val=\"2\"/></rPr><t>r</t></r></text></comment>"),
              std::string::npos);
    // Comments follow the sheet order: A1, C1, B3.
    EXPECT_LT(x.find("ref=\"C1\""), x.find("ref=\"B3\""));
    const std::string sheet = *readZipEntry(dir.file("out.xlsx"), "xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet.find("<legacyDrawing r:id=\"rId2\"/></worksheet>"), std::string::npos);
    const std::string rels = *readZipEntry(dir.file("out.xlsx"), "xl/worksheets/_rels/sheet1.xml.rels");
    EXPECT_NE(rels.find("Target=\"../drawings/vmlDrawing1.vml\""), std::string::npos);
}

TEST(Comments, NoteShapeIsHiddenAndAnchoredOverWidthsAndHeights) {
    WorkbookWriter wb;
    WorksheetWriter* s = wb.sheet("Sheet1");
    // Default cells are 64 x 20 pixels.
    ASSERT_TRUE(s->addComment(1, 1, oldTextComment("a")).ok());
    ASSERT_TRUE(s->setColumnWidth(3, 3, 1.0).ok());   // trunc((256 + 18) / 256 * 7) = 7 px
    ASSERT_TRUE(s->setColumnWidth(4, 4, 20.0).ok());  // trunc((5120 + 18) / 256 * 7) = 140 px
    ASSERT_TRUE(s->setRowHeight(5, 30).ok());         // 40 px
    ASSERT_TRUE(s->addComment(3, 5, oldTextComment("b")).ok());
    ScratchDir dir("vml");
    const std::string x = savedPart(wb, dir, "xl/drawings/vmlDrawing1.vml");
    EXPECT_EQ(countOf(x, "visibility:hidden"), 2u);
    EXPECT_EQ(countOf(x, "<x:Visible"), 0u);
    // A1: left 23 px into A, right 180 px from A's left edge: 64 + 64 + 7 + 45 -> column D at 45 px;
    // bottom 40 px below the top: rows 1 and 2 of 20 px -> row 3 at 0 px.
    EXPECT_NE(x.find("<x:Anchor>0, 23, 0, 0, 3, 45, 2, 0</x:Anchor><x:AutoFill>False</x:AutoFill>"
                     "<x:Row>0</x:Row><x:Column>0</x:Column>"),
              std::string::npos);
    // C5: 7 px column, so the left edge lies 16 px into D; 180 = 7 + 140 + 33 -> E at 33 px;
    // row 5 is 40 px high -> bottom at the top of row 6.
    EXPECT_NE(x.find("<x:Anchor>3, 16, 4, 0, 4, 33, 5, 0</x:Anchor>"), std::string::npos);
    EXPECT_NE(x.find("<o:idmap v:ext=\"edit\" data=\"1\"/>"), std::string::npos);
}

TEST(Comments, ManyCommentsGetEnoughShapeIdBlocks) {
    WorkbookWriter wb;
    WorksheetWriter* first = wb.sheet("Sheet1");
    for (int row = 1; row <= 2500; ++row) ASSERT_TRUE(first->addComment(1, row, oldTextComment("x")).ok());
    WorksheetWriter* second = *wb.addSheet("Two");
    ASSERT_TRUE(second->addComment(1, 1, oldTextComment("y")).ok());
    ScratchDir dir("many");
    const std::string vml1 = savedPart(wb, dir, "xl/drawings/vmlDrawing1.vml");
    const std::string vml2 = *readZipEntry(dir.file("out.xlsx"), "xl/drawings/vmlDrawing2.vml");
    EXPECT_NE(vml1.find("data=\"1,2,3\""), std::string::npos);
    EXPECT_NE(vml2.find("data=\"4\""), std::string::npos);
    // Every id distinct and inside its sheet's blocks.
    const std::regex idRe("id=\"_x0000_s([0-9]+)\"");
    std::set<long> ids;
    for (auto it = std::sregex_iterator(vml1.begin(), vml1.end(), idRe); it != std::sregex_iterator(); ++it) {
        const long id = std::stol((*it)[1]);
        EXPECT_GE(id, 1024);
        EXPECT_LT(id, 4 * 1024);
        EXPECT_NE(id % 1024, 0);
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 2500u);
    EXPECT_NE(vml2.find("id=\"_x0000_s4097\""), std::string::npos);
    const std::string comments = *readZipEntry(dir.file("out.xlsx"), "xl/comments1.xml");
    EXPECT_EQ(countOf(comments, "<comment "), 2500u);
}

// --- the "number stored as text" warning -----------------------------------

// The names of the worksheet element's children, in document order.
std::vector<std::string> topLevelElements(const std::string& xml) {
    std::vector<std::string> names;
    int depth = 0;
    for (std::size_t at = xml.find('<'); at != std::string::npos; at = xml.find('<', at + 1)) {
        if (xml.compare(at, 2, "<?") == 0) continue;
        const std::size_t close = xml.find('>', at);
        const bool end = xml[at + 1] == '/';
        const bool empty = xml[close - 1] == '/';
        const std::size_t nameStart = at + (end ? 2 : 1);
        const std::size_t nameEnd = xml.find_first_of(" />", nameStart);
        if (end) {
            --depth;
            continue;
        }
        if (depth == 1) names.push_back(xml.substr(nameStart, nameEnd - nameStart));
        if (!empty) ++depth;
    }
    return names;
}

// The children of CT_Worksheet in the order of its xsd:sequence (ECMA-376 Part 1, sml.xsd).
const std::vector<std::string> kWorksheetOrder = {
    "sheetPr", "dimension", "sheetViews", "sheetFormatPr", "cols", "sheetData", "sheetCalcPr", "sheetProtection",
    "protectedRanges", "scenarios", "autoFilter", "sortState", "dataConsolidate", "customSheetViews", "mergeCells",
    "phoneticPr", "conditionalFormatting", "dataValidations", "hyperlinks", "printOptions", "pageMargins",
    "pageSetup", "headerFooter", "rowBreaks", "colBreaks", "customProperties", "cellWatches", "ignoredErrors",
    "smartTags", "drawing", "legacyDrawing", "legacyDrawingHF", "drawingHF", "picture", "oleObjects", "controls",
    "webPublishItems", "tableParts", "extLst"};

TEST(IgnoredErrors, NumberStoredAsTextIsIgnoredFromA1ToTheLastUsedCell) {
    WorkbookWriter wb;
    WorksheetWriter* s = wb.sheet("Sheet1");
    ASSERT_TRUE(s->setText(2, 3, "0012").ok());
    ASSERT_TRUE(s->setText(5, 7, "3.14").ok());
    ASSERT_TRUE(s->setText(3, 9, "1,234.50").ok());
    ASSERT_TRUE(s->merge(*parseRangeReference("B3:C4")).ok());
    ASSERT_TRUE(s->addComment(2, 3, oldTextComment("12")).ok());
    ASSERT_TRUE(s->setRowHeight(20, 30).ok());  // a row without cells is not used
    WorksheetWriter* empty = *wb.addSheet("Empty");
    ASSERT_TRUE(empty->setColumnWidth(1, 1, 20).ok());
    ScratchDir dir("ignored");
    const std::string x = savedPart(wb, dir, "xl/worksheets/sheet1.xml");

    EXPECT_NE(x.find("<ignoredErrors><ignoredError sqref=\"A1:E9\" numberStoredAsText=\"1\"/></ignoredErrors>"),
              std::string::npos)
        << x;
    const std::vector<std::string> elements = topLevelElements(x);
    EXPECT_EQ(elements, (std::vector<std::string>{"dimension", "sheetViews", "sheetFormatPr", "sheetData", "mergeCells",
                                                  "pageMargins", "ignoredErrors", "legacyDrawing"}));
    std::ptrdiff_t previous = -1;
    for (const std::string& name : elements) {
        const auto at = std::find(kWorksheetOrder.begin(), kWorksheetOrder.end(), name);
        ASSERT_NE(at, kWorksheetOrder.end()) << name;
        EXPECT_GT(at - kWorksheetOrder.begin(), previous) << name << " is out of the schema's order";
        previous = at - kWorksheetOrder.begin();
    }

    // A sheet without cells has nothing to ignore.
    const std::string emptyXml = *readZipEntry(dir.file("out.xlsx"), "xl/worksheets/sheet2.xml");
    EXPECT_EQ(emptyXml.find("ignoredErrors"), std::string::npos);

    // Our reader reads the sheet as before.
    Result<Workbook> book = Workbook::open(dir.file("out.xlsx"));
    ASSERT_TRUE(book.ok()) << book.message();
    Result<SheetData> data = book->readSheet("Sheet1");
    ASSERT_TRUE(data.ok()) << data.message();
    EXPECT_EQ(data->rows, (TextGrid{{}, {}, {"", "0012"}, {}, {}, {}, {"", "", "", "", "3.14"}, {}, {"", "", "1,234.50"}}));
}

// --- saving ---------------------------------------------------------------

TEST(Save, PathOf208BytesIsRefusedBeforeWriting) {
    ScratchDir dir("longpath");
    WorkbookWriter wb;
    std::string path = dir.file("");
    const std::size_t base = path.size();
    ASSERT_LT(base + 10, 207u);
    std::string at207 = path + std::string(207 - base - 5, 'a') + ".xlsx";
    std::string at208 = path + std::string(208 - base - 5, 'a') + ".xlsx";
    ASSERT_EQ(at207.size(), 207u);
    EXPECT_TRUE(wb.save(at207).ok());
    Status refused = wb.save(at208);
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.message(), "保存路径太长（208 字节；208 字节及以上的路径不能使用）。请选择路径更短的输出目录后再试");
    EXPECT_FALSE(std::filesystem::exists(at208));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(Save, ReplacesAnExistingFileAndLeavesNoTemporaryFiles) {
    ScratchDir dir("replace");
    const std::string path = dir.file("out.xlsx");
    { std::ofstream(path) << "old content"; }
    WorkbookWriter wb;
    ASSERT_TRUE(wb.sheet("Sheet1")->setText(1, 1, "new").ok());
    ASSERT_TRUE(wb.save(path).ok());
    EXPECT_TRUE(readZipEntry(path, "xl/sharedStrings.xml").has_value());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(Save, FailureNamesTheCauseAndKeepsWhatWasThere) {
    ScratchDir dir("fail");
    WorkbookWriter wb;
    Status missingDir = wb.save(dir.file("no/such/dir/out.xlsx"));
    EXPECT_FALSE(missingDir.ok());
    EXPECT_EQ(missingDir.message(), "文件夹“" + dir.file("no/such/dir") + "”不存在。请选择其他输出目录后再试");

    // The target is a directory: refused, and the directory and its content are untouched.
    std::filesystem::create_directories(dir.path() / "taken.xlsx");
    { std::ofstream((dir.path() / "taken.xlsx" / "keep").string()) << "keep"; }
    Status taken = wb.save(dir.file("taken.xlsx"));
    EXPECT_EQ(taken.message(), "“" + dir.file("taken.xlsx") + "”是一个文件夹，不能保存为工作簿");
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "taken.xlsx" / "keep"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(Save, AFullDiskIsNamedAsSuch) {
    // /dev/full refuses every write with "no space left on device".
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "this system has no /dev/full";
    writer::ZipWriter zip;
    ASSERT_TRUE(zip.open("/dev/full").ok());
    zip.beginEntry("xl/worksheets/sheet1.xml", 1);
    std::string block;
    for (int i = 0; i < 200000; ++i) block += std::to_string(i * 7919 % 100003);  // little to compress away
    zip.write(block);
    zip.endEntry();
    EXPECT_EQ(zip.finish().message(),
              "磁盘已满，文件没有写完。请清理磁盘空间，或选择其他磁盘上的输出目录后再试");
}

TEST(Save, AFolderWithoutWritePermissionIsNamedAsSuchAndKeepsWhatWasThere) {
    ScratchDir dir("readonly");
    const std::string path = dir.file("out.xlsx");
    { std::ofstream(path) << "old content"; }
    namespace fs = std::filesystem;
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    WorkbookWriter wb;
    ASSERT_TRUE(wb.sheet("Sheet1")->setText(1, 1, "new").ok());
    Status saved;
    bool applied = false;
    {
        sw::testing::WithoutRoot user;
        applied = user.permissionsApply();
        if (applied) saved = wb.save(path);
    }
    fs::permissions(dir.path(), fs::perms::owner_all, fs::perm_options::add);
    if (!applied) GTEST_SKIP() << "folder permissions do not apply here";
    EXPECT_EQ(saved.message(), "无法保存“" + path +
                                   "”：没有在这个文件夹中新建文件的权限。请选择其他输出目录，"
                                   "或请管理员开放该文件夹的写入权限后再试");
    std::ifstream in(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old content");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1);
}

TEST(Save, OutputIsDeterministic) {
    ScratchDir dir("determinism");
    const auto build = [](WorkbookWriter& wb) {
        WorksheetWriter* s = wb.sheet("Sheet1");
        for (int r = 1; r <= 200; ++r) {
            for (int c = 1; c <= 5; ++c) ASSERT_TRUE(s->setText(c, r, std::to_string(r * c)).ok());
        }
        ASSERT_TRUE(s->addComment(2, 2, oldTextComment("o")).ok());
    };
    WorkbookWriter a, b;
    build(a);
    build(b);
    ASSERT_TRUE(a.save(dir.file("a.xlsx")).ok());
    ASSERT_TRUE(b.save(dir.file("b.xlsx")).ok());
    const auto bytes = [](const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(bytes(dir.file("a.xlsx")), bytes(dir.file("b.xlsx")));
}

}  // namespace
}  // namespace sw::xlsx
