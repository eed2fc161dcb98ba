// The package structure: relationships, sheet list, styles and palette, and
// packages that are not what they claim to be.

#include "xlsx/read/workbook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "package_builder.h"

using namespace std::string_literals;

namespace sw::xlsx {
namespace {

using testing::packageBytes;
using testing::Parts;
using testing::workbookParts;
using testing::worksheet;

constexpr const char* kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

std::string cellA1(const std::string& text) {
    return "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + text + "</t></is></c></row></sheetData>";
}

// A workbook whose sheet list and relationships are written out by hand.
Parts handWrittenWorkbook() {
    Parts parts = workbookParts({});
    parts["_rels/.rels"] = std::string(R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)") +
                           R"(<Relationship Id="a" Type=")" + kRelNs + R"(/officeDocument" Target="/data/book.xml"/></Relationships>)";
    parts.erase("xl/workbook.xml");
    parts.erase("xl/_rels/workbook.xml.rels");
    parts["data/book.xml"] =
        R"(<x:workbook xmlns:x="http://purl.oclc.org/ooxml/spreadsheetml/main" xmlns:rel="http://purl.oclc.org/ooxml/officeDocument/relationships">)"
        R"(<x:workbookPr date1904="true"/><x:sheets>)"
        R"(<x:sheet name="Zweite" sheetId="2" rel:id="r2"/>)"
        R"(<x:sheet name="Versteckt" sheetId="1" state="hidden" rel:id="r1"/>)"
        R"(<x:sheet name="Diagramm" sheetId="3" rel:id="r3"/>)"
        R"(<x:sheet name="ÄRGER" sheetId="4" rel:id="r4"/>)"
        R"(<x:sheet name="Lost" sheetId="5" rel:id="gone"/>)"
        R"(</x:sheets></x:workbook>)";
    parts["data/_rels/book.xml.rels"] =
        std::string(R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)") +
        R"(<Relationship Id="r1" Type=")" + kRelNs + R"(/worksheet" Target="sheets/one.xml"/>)" +
        R"(<Relationship Id="r2" Type=")" + kRelNs + R"(/worksheet" Target="/data/sheets/two.xml"/>)" +
        R"(<Relationship Id="r3" Type=")" + kRelNs + R"(/chartsheet" Target="./charts/../chart.xml"/>)" +
        R"(<Relationship Id="r4" Type=")" + kRelNs + R"(/worksheet" Target="../elsewhere/four.xml"/>)" +
        R"(</Relationships>)";
    parts["data/sheets/one.xml"] = worksheet(cellA1("one"));
    parts["data/sheets/two.xml"] = worksheet(cellA1("two"));
    parts["data/chart.xml"] = R"(<chartsheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"/>)";
    parts["elsewhere/four.xml"] = worksheet(cellA1("four"));
    return parts;
}

TEST(Workbook, SheetListFollowsTabOrderAndRelationships) {
    const std::string bytes = packageBytes(handWrittenWorkbook());
    auto workbook = Workbook::openMemory(bytes);
    ASSERT_TRUE(workbook.ok()) << workbook.message();
    const auto& sheets = workbook->sheets();
    ASSERT_EQ(sheets.size(), 5u);
    EXPECT_EQ(sheets[0].name, "Zweite");
    EXPECT_EQ(sheets[0].partPath, "data/sheets/two.xml");
    EXPECT_TRUE(sheets[1].hidden);
    EXPECT_EQ(sheets[1].partPath, "data/sheets/one.xml");
    EXPECT_TRUE(sheets[2].chartsheet);
    EXPECT_EQ(sheets[2].partPath, "data/chart.xml");
    EXPECT_EQ(sheets[3].partPath, "elsewhere/four.xml");
    EXPECT_TRUE(sheets[4].partPath.empty());
    EXPECT_TRUE(workbook->date1904());

    auto two = workbook->readSheet("zweite");
    ASSERT_TRUE(two.ok()) << two.message();
    EXPECT_EQ(two->rows, (TextGrid{{"two"}}));
    auto four = workbook->readSheet("ärger");  // letter case ignored beyond ASCII
    ASSERT_TRUE(four.ok()) << four.message();
    EXPECT_EQ(four->rows, (TextGrid{{"four"}}));
    auto chart = workbook->readSheet("Diagramm");
    ASSERT_TRUE(chart.ok()) << chart.message();
    EXPECT_TRUE(chart->rows.empty());

    auto missing = workbook->readSheet("Nowhere");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.message(), "工作簿里没有名为“Nowhere”的工作表");
    auto lost = workbook->readSheet("Lost");
    ASSERT_FALSE(lost.ok());
    EXPECT_EQ(lost.message().rfind("工作表“Lost”已损坏：工作簿里找不到它的内容（缺少指向它的关系）。"
                                   "可以试试用 Excel 打开这个工作簿（Excel 会尝试修复）",
                                   0),
              0u)
        << lost.message();
}

// The sheet list alone reads only the workbook part: a shared-string part that
// would refuse the whole workbook does not stop it, a broken sheet list does.
TEST(Workbook, SheetListAloneReadsOnlyTheWorkbookPart) {
    const std::string bytes = packageBytes(handWrittenWorkbook());
    auto whole = Workbook::openMemory(bytes);
    ASSERT_TRUE(whole.ok()) << whole.message();
    auto list = Workbook::readSheetListFromMemory(bytes);
    ASSERT_TRUE(list.ok()) << list.message();
    ASSERT_EQ(list->size(), whole->sheets().size());
    for (std::size_t i = 0; i < list->size(); ++i) {
        EXPECT_EQ((*list)[i].name, whole->sheets()[i].name);
        EXPECT_EQ((*list)[i].partPath, whole->sheets()[i].partPath);
        EXPECT_EQ((*list)[i].hidden, whole->sheets()[i].hidden);
    }

    Parts badTexts = workbookParts({"<sheetData/>"}, testing::sharedStringsPart(""));
    badTexts["xl/sharedStrings.xml"] = "<sst><si><t>open</sst>";
    const std::string withBadTexts = packageBytes(badTexts);
    ASSERT_FALSE(Workbook::openMemory(withBadTexts).ok());
    auto names = Workbook::readSheetListFromMemory(withBadTexts);
    ASSERT_TRUE(names.ok()) << names.message();
    EXPECT_EQ(names->size(), 1u);

    Parts badList = workbookParts({"<sheetData/>"});
    badList["xl/workbook.xml"] = "<workbook><sheets></workbook>";
    auto broken = Workbook::readSheetListFromMemory(packageBytes(badList));
    ASSERT_FALSE(broken.ok());
    EXPECT_EQ(broken.message(), Workbook::openMemory(packageBytes(badList)).message());
}

TEST(Workbook, BrokenPackagesGiveOneClearError) {
    struct Case {
        const char* name;
        Parts parts;
        const char* reason;  // what the user reads
        const char* detail;  // the part, for a developer
    };
    Parts noWorkbook = workbookParts({"<sheetData/>"});
    noWorkbook.erase("xl/workbook.xml");
    Parts noRels = workbookParts({"<sheetData/>"});
    noRels.erase("_rels/.rels");
    Parts badXml = workbookParts({"<sheetData/>"});
    badXml["xl/workbook.xml"] = "<workbook><sheets></workbook>";
    Parts bomb = workbookParts({"<sheetData/>"}, testing::sharedStringsPart(""));
    bomb["xl/sharedStrings.xml"] = R"(<!DOCTYPE sst [<!ENTITY a "aaaa">]><sst>&a;</sst>)";
    const Case cases[] = {
        {"workbook part missing", noWorkbook, "工作簿已损坏：缺少工作簿部件，可以试试用 Excel 打开这个工作簿",
         "（xl/workbook.xml）"},
        {"no package relationships", noRels, "不是 .xlsx 工作簿：压缩包里没有工作簿内容", "（_rels/.rels 没有指明工作簿部件）"},
        {"malformed workbook part", badXml, "工作簿已损坏：其中的一个部件不是有效的 XML。",
         "（xl/workbook.xml，第 18 字节：end tag </workbook> does not match <sheets>）"},
        {"entity declarations", bomb, "工作簿中的一个部件含有文档类型声明（DOCTYPE），出于安全考虑拒绝读取",
         "（xl/sharedStrings.xml，第 0 字节）"},
    };
    for (const auto& c : cases) {
        const std::string bytes = packageBytes(c.parts);
        auto workbook = Workbook::openMemory(bytes);
        ASSERT_FALSE(workbook.ok()) << c.name;
        const std::string& message = workbook.message();
        EXPECT_EQ(message.rfind(c.reason, 0), 0u) << c.name << ": " << message;
        EXPECT_EQ(message.substr(message.size() - std::min(message.size(), std::strlen(c.detail))), c.detail)
            << c.name << ": " << message;
    }
}

TEST(Workbook, PartsThatInflateBeyondTheCapAreRefused) {
    ReadLimits limits;
    limits.maxPartBytes = 64 * 1024;
    std::string rows;
    for (int r = 1; r <= 5000; ++r) rows += "<row r=\"" + std::to_string(r) + "\"><c><v>1</v></c></row>";
    const std::string bytes = packageBytes(workbookParts({"<sheetData>" + rows + "</sheetData>"}));
    auto workbook = Workbook::openMemory(bytes, limits);
    ASSERT_TRUE(workbook.ok()) << workbook.message();
    auto sheet = workbook->readSheet("Sheet1");
    ASSERT_FALSE(sheet.ok());
    EXPECT_EQ(sheet.message(), "工作簿中的一个部件解压后超过 65536 字节，疑为恶意构造的文件（“压缩炸弹”），"
                               "已拒绝读取（xl/worksheets/sheet1.xml）");
}

TEST(Workbook, NotAZipPackage) {
    // A workbook in memory has no file name, so the reason comes alone.
    const std::pair<std::string, const char*> cases[] = {
        {"plain text, not a workbook",
         "不是 .xlsx 工作簿：文件不是 zip 压缩包。如果它是其他格式的表格，请用 Excel 打开它，另存为“Excel 工作簿 (*.xlsx)”后再试"},
        {std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\0'),
         "这是 Excel 97-2003 工作簿（.xls）或其他旧格式的文件，不是 .xlsx 工作簿。请用 Excel 打开它，另存为“Excel 工作簿 "
         "(*.xlsx)”后再试"},
        {std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "E\0n\0c\0r\0y\0p\0t\0i\0o\0n\0I\0n\0f\0o\0"s,
         "工作簿已加密（设有打开密码），无法读取。请在 Excel 中去掉密码并保存后再试"},
        {"PK\x03\x04 and then nothing",
         "文件不完整或已损坏（找不到 zip 目录），可能没有下载或复制完整。请重新获取这个文件后再试"},
    };
    for (const auto& [bytes, message] : cases) {
        auto workbook = Workbook::openMemory(bytes);
        ASSERT_FALSE(workbook.ok());
        EXPECT_EQ(workbook.message(), message);
    }
    const std::string path = testing::temporaryPath("does-not-exist.xlsx");
    auto missing = Workbook::open(path);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.message(), "无法读取“" + path + "”：文件不存在，请确认它没有被移动、改名或删除");
    auto folder = Workbook::open(std::filesystem::temp_directory_path().string());
    ASSERT_FALSE(folder.ok());
    EXPECT_EQ(folder.message(), "无法读取“" + std::filesystem::temp_directory_path().string() +
                                    "”：这是一个文件夹，不是 Excel 工作簿");
}

TEST(Workbook, FormatDescriptionsAndPalette) {
    Parts parts = workbookParts(
        {"<sheetData/>"}, "",
        R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
        R"(<numFmts count="1"><numFmt numFmtId="165" formatCode="0.000&quot;kg&quot;"/></numFmts>)"
        R"(<fonts count="2"><font><sz val="11"/><name val="Calibri"/><family val="2"/><scheme val="minor"/></font>)"
        R"(<font><b/><i val="0"/><strike/><u val="double"/><vertAlign val="superscript"/><sz val="14"/>)"
        R"(<color theme="4" tint="-0.25"/><name val="Arial"/><charset val="134"/></font></fonts>)"
        R"(<fills count="3"><fill><patternFill patternType="none"/></fill>)"
        R"(<fill><patternFill patternType="solid"><fgColor rgb="FFFF0000"/><bgColor indexed="64"/></patternFill></fill>)"
        R"(<fill><gradientFill degree="90"><stop position="0"><color rgb="FF112233"/></stop><stop position="1"><color theme="1"/></stop></gradientFill></fill></fills>)"
        R"(<borders count="2"><border><left/><right/><top/><bottom/><diagonal/></border>)"
        R"(<border diagonalUp="1"><left style="thin"><color auto="1"/></left><right style="none"/><top/><bottom style="double"><color indexed="10"/></bottom>)"
        R"(<diagonal style="dashed"><color rgb="FF00FF00"/></diagonal></border></borders>)"
        R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="1" fillId="1" borderId="1"/></cellStyleXfs>)"
        R"(<cellXfs count="3"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/>)"
        R"(<xf numFmtId="165" fontId="1" fillId="1" borderId="1" applyFont="0"><alignment horizontal="center" vertical="top" wrapText="1" textRotation="45" indent="2"/>)"
        R"(<protection locked="0" hidden="1"/></xf><xf numFmtId="14" fillId="2"/></cellXfs>)"
        R"(<colors><indexedColors><rgbColor rgb="FF000001"/><rgbColor rgb="FF000002"/></indexedColors></colors></styleSheet>)");
    parts["xl/theme/theme1.xml"] =
        R"(<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"><a:themeElements><a:clrScheme name="x">)"
        R"(<a:dk1><a:sysClr val="windowText" lastClr="000000"/></a:dk1><a:lt1><a:sysClr val="window" lastClr="FFFFFF"/></a:lt1>)"
        R"(<a:dk2><a:srgbClr val="1F497D"/></a:dk2><a:lt2><a:srgbClr val="EEECE1"/></a:lt2><a:accent1><a:srgbClr val="4F81BD"/></a:accent1>)"
        R"(<a:accent2><a:srgbClr val="C0504D"/></a:accent2><a:accent3><a:srgbClr val="9BBB59"/></a:accent3><a:accent4><a:srgbClr val="8064A2"/></a:accent4>)"
        R"(<a:accent5><a:srgbClr val="4BACC6"/></a:accent5><a:accent6><a:srgbClr val="F79646"/></a:accent6><a:hlink><a:srgbClr val="0000FF"/></a:hlink>)"
        R"(<a:folHlink><a:srgbClr val="800080"/></a:folHlink></a:clrScheme></a:themeElements></a:theme>)";
    parts["xl/_rels/workbook.xml.rels"].insert(
        parts["xl/_rels/workbook.xml.rels"].find("</Relationships>"),
        std::string(R"(<Relationship Id="rIdT" Type=")") + kRelNs + R"(/theme" Target="theme/theme1.xml"/>)");
    const std::string bytes = packageBytes(parts);
    auto workbook = Workbook::openMemory(bytes);
    ASSERT_TRUE(workbook.ok()) << workbook.message();
    ASSERT_EQ(workbook->styleCount(), 3);
    EXPECT_EQ(workbook->style(3), nullptr);
    EXPECT_EQ(workbook->style(-1), nullptr);

    const Style& plain = *workbook->style(0);
    EXPECT_EQ(plain.font.name, "Calibri");
    EXPECT_EQ(plain.font.scheme, "minor");
    EXPECT_EQ(plain.fill.patternType, "none");
    EXPECT_TRUE(plain.protection.locked);

    const Style& s = *workbook->style(1);  // applyFont="0" does not hide the xf's font
    EXPECT_EQ(s.font.name, "Arial");
    EXPECT_DOUBLE_EQ(s.font.size, 14);
    EXPECT_TRUE(s.font.bold);
    EXPECT_FALSE(s.font.italic);
    EXPECT_TRUE(s.font.strike);
    EXPECT_EQ(s.font.underline, "double");
    EXPECT_EQ(s.font.vertAlign, "superscript");
    EXPECT_EQ(s.font.charset, 134);
    EXPECT_EQ(s.font.color, Color::theme(4, -0.25));
    EXPECT_EQ(s.fill.patternType, "solid");
    EXPECT_EQ(s.fill.fgColor, Color::rgb(0xFFFF0000));
    EXPECT_EQ(s.fill.bgColor, Color::indexed(64));
    EXPECT_EQ(s.border.left.style, "thin");
    EXPECT_EQ(s.border.left.color, Color::automatic());
    EXPECT_EQ(s.border.right.style, "");
    EXPECT_EQ(s.border.bottom.color, Color::indexed(10));
    EXPECT_EQ(s.border.diagonal.style, "dashed");
    EXPECT_TRUE(s.border.diagonalUp);
    EXPECT_FALSE(s.border.diagonalDown);
    EXPECT_EQ(s.alignment.horizontal, "center");
    EXPECT_EQ(s.alignment.vertical, "top");
    EXPECT_TRUE(s.alignment.wrapText);
    EXPECT_EQ(s.alignment.textRotation, 45);
    EXPECT_EQ(s.alignment.indent, 2);
    EXPECT_FALSE(s.protection.locked);
    EXPECT_TRUE(s.protection.hidden);
    EXPECT_EQ(s.numFmt, (NumFmt{165, "0.000\"kg\""}));

    const Style& g = *workbook->style(2);
    EXPECT_EQ(g.numFmt, (NumFmt{14, ""}));  // built-in: no code of its own
    EXPECT_TRUE(g.fill.gradient);
    EXPECT_DOUBLE_EQ(g.fill.degree, 90);
    ASSERT_EQ(g.fill.stops.size(), 2u);
    EXPECT_EQ(g.fill.stops[0].color, Color::rgb(0xFF112233));
    EXPECT_DOUBLE_EQ(g.fill.stops[1].position, 1);
    EXPECT_EQ(g.fill.stops[1].color, Color::theme(1));

    const ColorPalette& palette = workbook->palette();
    ASSERT_EQ(palette.theme.size(), 12u);
    EXPECT_EQ(palette.theme[0], 0xFF000000u);
    EXPECT_EQ(palette.theme[1], 0xFFFFFFFFu);
    EXPECT_EQ(palette.theme[4], 0xFF4F81BDu);
    EXPECT_EQ(palette.theme[11], 0xFF800080u);
    EXPECT_EQ(palette.indexed, (std::vector<std::uint32_t>{0xFF000001u, 0xFF000002u}));
}

}  // namespace
}  // namespace sw::xlsx
