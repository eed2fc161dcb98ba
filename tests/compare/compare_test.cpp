// The sheet-pair comparison end to end on small workbooks: messages, the log
// text file byte for byte, and the diff workbook read back with our reader.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "compare/compare.h"
#include "compare/sheet_names.h"
#include "test_support.h"
#include "without_root.h"
#include "xlsx/read/workbook.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using testing::countOf;
using testing::fixture;
using testing::readFile;
using testing::ScratchDir;
using testing::zipEntries;

const std::string kData = "【新】Data << 【旧】Data";
const std::string kEmpty = "【新】Empty <<【旧】Empty";
constexpr std::uint32_t kRed = 0xFFFF0000;

// The changed cells of the "Data" pair, as its log lines list them.
std::string dataLines(const std::string& name) {
    const std::string p = "[" + name + "] ";
    return p + "B1: old B1 → new B1\n" + p + "C1: gone → \n" + p + "B2: 1.5 → 1.50\n" + p +
           "B3:  blank ends →  blank ends \n" + p + "A4: only old → \n" + p + "C4: old C4 → \n" + p +
           "B5: was here → \n" + p + "B6:  → only new\n";
}

// The highlight fill: a solid pattern in the highlight colour, nothing else of the old fill.
void expectHighlight(const xlsx::Fill& fill, std::uint32_t argb) {
    EXPECT_EQ(fill.patternType, "solid");
    EXPECT_EQ(fill.fgColor, xlsx::Color::rgb(argb));
    EXPECT_FALSE(fill.gradient);
}

class CompareTest : public ::testing::Test {
protected:
    CompareTest() {
        in.srcFile = fixture("basic_old.xlsx").string();
        in.cmpFile = fixture("basic_new.xlsx").string();
        in.sheetPairs = {{"Data", "Data", kData}, {"Empty", "Empty", kEmpty}};
        in.highlightClr = "#FF0000";
        in.keepOriginalFormat = false;
        in.outExcelFile = (dir / "diff.xlsx").string();
        in.outLogFile = (dir / "diff.txt").string();
    }

    Status run() {
        log.clear();
        return CompareFlexibleSheetPairs(in, [this](std::string_view t) { log += t; });
    }

    xlsx::Workbook openDiff() {
        Result<xlsx::Workbook> diff = xlsx::Workbook::open(in.outExcelFile);
        EXPECT_TRUE(diff.ok()) << (diff.ok() ? "" : diff.message());
        return std::move(diff).value();
    }

    static std::vector<std::string> sheetNames(const xlsx::Workbook& wb) {
        std::vector<std::string> names;
        for (const auto& sheet : wb.sheets()) names.push_back(sheet.name);
        return names;
    }

    // The fill of the format applied to a cell, or none.
    static xlsx::Fill fillAt(const xlsx::Workbook& wb, const xlsx::SheetData& sheet, int col, int row) {
        const xlsx::Style* style = wb.style(sheet.styleIdAt(col, row));
        return style != nullptr ? style->fill : xlsx::Fill{};
    }

    ScratchDir dir;
    CompareInputs in;
    std::string log;
};

TEST_F(CompareTest, LogsProgressAndWritesTheLogFileByteForByte) {
    ASSERT_TRUE(run().ok()) << log;
    EXPECT_EQ(log, "开始灵活对比 2 个Sheet对..\n"
                   "\n正在对比: " + kData + " ...\n"
                   "Sheet对 '" + kData + "' 差异数: 8\n"
                   "\n正在对比: " + kEmpty + " ...\n"
                   "Sheet对 '" + kEmpty + "' 差异数: 0\n"
                   "\n\n --------- 总差异数：8 -------- \n");
    EXPECT_EQ(readFile(in.outLogFile), "\n=== " + kData + " ===\n" + dataLines(kData) + "\n=== " + kEmpty + " ===\n");
#ifndef _WIN32
    using fs::perms;
    EXPECT_EQ(fs::status(in.outLogFile).permissions() & perms::all,
              perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
#endif
}

TEST_F(CompareTest, DiffSheetHoldsNewTextsWithChangedCellsHighlighted) {
    in.highlightClr = "#0F0";  // three digits expand as in CSS
    ASSERT_TRUE(run().ok()) << log;
    const xlsx::Workbook diff = openDiff();
    EXPECT_EQ(sheetNames(diff), (std::vector<std::string>{kData, kEmpty}));

    const Result<xlsx::SheetData> sheet = diff.readSheet(kData);
    ASSERT_TRUE(sheet.ok());
    // Every value is a text now; empty texts written at changed positions do not lengthen rows.
    const xlsx::TextGrid expected{{"same", "new B1"}, {"1.0", "1.50"}, {"2", " blank ends "}, {}, {"keep"},
                                  {"", "only new"}};
    EXPECT_EQ(sheet->rows, expected);
    for (const auto& [col, row] : std::vector<std::pair<int, int>>{{2, 1}, {3, 1}, {2, 2}, {2, 3}, {1, 4}, {3, 4},
                                                                   {2, 5}, {2, 6}}) {
        SCOPED_TRACE(xlsx::cellReference(col, row));
        expectHighlight(fillAt(diff, *sheet, col, row), 0xFF00FF00);
    }
    for (const auto& [col, row] : std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {1, 3}, {1, 5}, {8, 6}, {3, 9}})
        EXPECT_EQ(sheet->styleIdAt(col, row), 0) << col << "," << row;
    // Without format carry-over nothing of the sheet's layout is set.
    EXPECT_TRUE(sheet->columns.empty());
    EXPECT_TRUE(sheet->mergedRanges().empty());

    const Result<xlsx::SheetData> empty = diff.readSheet(kEmpty);
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty->rows.empty());
    EXPECT_EQ(zipEntries(in.outExcelFile, "xl/comments"), "");
}

TEST_F(CompareTest, CommentsHoldNonEmptyOldTextsOnly) {
    in.showOldInComment = true;
    ASSERT_TRUE(run().ok()) << log;
    const std::string comments = zipEntries(in.outExcelFile, "xl/comments");
    EXPECT_EQ(countOf(comments, "<comment "), 7) << comments;  // B6 had no old text
    EXPECT_EQ(countOf(comments, "旧数据: "), 7);
    for (const char* old : {"old B1", "gone", ">1.5<", " blank ends<", "only old", "old C4", "was here"})
        EXPECT_EQ(countOf(comments, old), 1) << old;
    EXPECT_NE(comments.find("<author>Sheetwise</author>"), std::string::npos);
    EXPECT_NE(comments.find("6C0808"), std::string::npos);
    EXPECT_EQ(countOf(comments, "<author>"), 1);
}

TEST_F(CompareTest, FailuresLogTheirMessageAndReturnIt) {
    struct Case {
        const char* name;
        std::function<void(CompareInputs&)> change;
        std::string logBefore;  // what is logged before the run-ending message
        std::string message;    // the fixed message with the library's reason
        bool diffWritten;
    };
    const std::string progress = "开始灵活对比 1 个Sheet对..\n\n正在对比: " + kEmpty + " ...\nSheet对 '" + kEmpty +
                                 "' 差异数: 0\n\n\n --------- 总差异数：0 -------- \n";
    const fs::path deep = dir.path() / std::string(200, 'd');
    const std::string nope = (dir / "nope.xlsx").string();
    const std::string encrypted = SHEETWISE_FIXTURES "/read/public/bad/rw_cal_pass_protected.xlsx";
    const std::string deepDiff = (deep / "diff.xlsx").string();
    const std::vector<Case> cases = {
        {"old missing", [&](CompareInputs& c) { c.srcFile = nope; }, "",
         "打开源 Excel 出错: 无法读取“" + nope + "”：文件不存在，请确认它没有被移动、改名或删除", false},
        {"old encrypted, no password", [&](CompareInputs& c) { c.srcFile = encrypted; }, "",
         "打开源 Excel 出错: 无法读取“" + encrypted + "”：工作簿设有打开密码，需要输入密码才能读取", false},
        {"new missing", [&](CompareInputs& c) { c.cmpFile = nope; }, "",
         "打开对比 Excel 出错: 无法读取“" + nope + "”：文件不存在，请确认它没有被移动、改名或删除", false},
        {"bad colour", [](CompareInputs& c) { c.highlightClr = "#XYZ"; }, "", "创建样式失败: 颜色代码“#XYZ”无效", false},
        {"save into a missing directory",
         [&](CompareInputs& c) { c.outExcelFile = (dir / "missing" / "diff.xlsx").string(); }, progress,
         "保存差异 Excel 文件失败: 文件夹“" + (dir / "missing").string() + "”不存在。请选择其他输出目录后再试", false},
        {"save path of 208 bytes or more", [&](CompareInputs& c) { c.outExcelFile = deepDiff; }, progress,
         "保存差异 Excel 文件失败: 保存路径太长（" + std::to_string(deepDiff.size()) +
             " 字节；208 字节及以上的路径不能使用）。请选择路径更短的输出目录后再试",
         false},
        {"log path is a directory", [&](CompareInputs& c) { c.outLogFile = dir.path().string(); }, progress,
         "写入日志 TXT 文件失败: 无法写入“" + dir.path().string() + "”（这是一个文件夹）。请选择其他输出目录后再试",
         true},
    };
    in.sheetPairs = {{"Empty", "Empty", kEmpty}};
    const CompareInputs base = in;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        in = base;
        c.change(in);
        const Status result = run();
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.message(), c.message);
        EXPECT_EQ(log, c.logBefore + result.message());
        EXPECT_EQ(fs::exists(in.outExcelFile), c.diffWritten);
        EXPECT_FALSE(fs::is_regular_file(in.outLogFile));
        fs::remove(in.outExcelFile);
    }
    EXPECT_FALSE(fs::exists(deep));
}

TEST_F(CompareTest, AnOutputFolderWithoutWritePermissionIsNamedInTheSaveMessage) {
    const fs::path locked = dir / "locked";
    fs::create_directories(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    in.outExcelFile = (locked / "diff.xlsx").string();
    in.outLogFile = (locked / "diff.txt").string();
    Status result;
    bool applied = false;
    {
        sw::testing::WithoutRoot user;
        applied = user.permissionsApply();
        if (applied) result = run();
    }
    fs::permissions(locked, fs::perms::owner_all, fs::perm_options::add);
    if (!applied) GTEST_SKIP() << "folder permissions do not apply here";
    EXPECT_EQ(result.message(), "保存差异 Excel 文件失败: 无法保存“" + in.outExcelFile +
                                    "”：没有在这个文件夹中新建文件的权限。请选择其他输出目录，"
                                    "或请管理员开放该文件夹的写入权限后再试");
    EXPECT_TRUE(fs::is_empty(locked));
}

TEST_F(CompareTest, EmptyPairListFailsBeforeAnything) {
    in.sheetPairs.clear();
    const Status result = run();
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.message(), "没有设置Sheet对比对");
    EXPECT_EQ(log, "");
    EXPECT_FALSE(fs::exists(in.outExcelFile));
    EXPECT_FALSE(fs::exists(in.outLogFile));
}

TEST_F(CompareTest, UnreadablePairsAreSkippedAndTheNextTakesSheet1) {
    in.sheetPairs = {{"Missing", "Data", "P1"}, {"Data", "Nope", "P2"}, {"Data", "Data", "P3"}};
    ASSERT_TRUE(run().ok()) << log;
    const std::string srcFail = "读取源 Excel Sheet 'Missing' 失败: ";
    const std::string cmpFail = "读取对比 Excel Sheet 'Nope' 失败: ";
    const std::size_t a = log.find("\n正在对比: P1 ...\n" + srcFail);
    const std::size_t b = log.find("\n正在对比: P2 ...\n" + cmpFail);
    const std::size_t c = log.find("\n正在对比: P3 ...\nSheet对 'P3' 差异数: 8\n");
    ASSERT_NE(a, std::string::npos) << log;
    ASSERT_NE(b, std::string::npos) << log;
    ASSERT_NE(c, std::string::npos) << log;
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_EQ(countOf(log, "' 差异数: "), 1);
    EXPECT_EQ(countOf(log, "失败: "), 2);
    EXPECT_EQ(readFile(in.outLogFile), "\n=== P3 ===\n" + dataLines("P3"));
    EXPECT_EQ(sheetNames(openDiff()), std::vector<std::string>{"P3"});
}

TEST_F(CompareTest, NoReadablePairLeavesEmptySheet1AndEmptyLog) {
    in.sheetPairs = {{"Missing", "Data", "P1"}};
    ASSERT_TRUE(run().ok()) << log;
    EXPECT_TRUE(fs::is_regular_file(in.outLogFile));
    EXPECT_EQ(fs::file_size(in.outLogFile), 0u);
    const xlsx::Workbook diff = openDiff();
    EXPECT_EQ(sheetNames(diff), std::vector<std::string>{"Sheet1"});
    EXPECT_TRUE(diff.readSheet("Sheet1")->rows.empty());
    EXPECT_EQ(log.substr(log.size() - std::string(" --------- 总差异数：0 -------- \n").size()),
              " --------- 总差异数：0 -------- \n");
}

TEST_F(CompareTest, DisplayNamesEqualIgnoringCaseShareOneSheet) {
    in.sheetPairs = {{"Empty", "Empty", "Pair"}, {"Data", "Data", "PAIR"}};
    ASSERT_TRUE(run().ok()) << log;
    EXPECT_EQ(readFile(in.outLogFile), "\n=== Pair ===\n\n=== PAIR ===\n" + dataLines("PAIR"));
    const xlsx::Workbook diff = openDiff();
    EXPECT_EQ(sheetNames(diff), std::vector<std::string>{"Pair"});
    EXPECT_EQ(diff.readSheet("Pair")->rows[0], (std::vector<std::string>{"same", "new B1"}));
}

TEST_F(CompareTest, RefusedDisplayNamesGetDerivedSheetNamesButKeepTheirTexts) {
    const std::string longName = "【新】Quarterly figures: region A <<【旧】Quarterly figures: region A";
    const std::string similar = "【新】Quarterly figures: region A <<【旧】Quarterly figures: region B";
    in.sheetPairs = {{"Empty", "Empty", longName}, {"Data", "Data", similar}};
    ASSERT_TRUE(run().ok()) << log;
    EXPECT_NE(log.find("Sheet对 '" + similar + "' 差异数: 8\n"), std::string::npos);
    EXPECT_EQ(readFile(in.outLogFile), "\n=== " + longName + " ===\n\n=== " + similar + " ===\n" + dataLines(similar));
    const xlsx::Workbook diff = openDiff();
    EXPECT_EQ(sheetNames(diff), (std::vector<std::string>{"【新】Quarterly figures_ region A ",
                                                          "【新】Quarterly figures_ regio (2)"}));
    EXPECT_EQ(diff.readSheet("【新】Quarterly figures_ regio (2)")->rows[0],
              (std::vector<std::string>{"same", "new B1"}));
}

TEST(SheetNames, DerivesValidNames) {
    struct Case { const char* display; const char* name; };
    const Case cases[] = {
        {"Plain", "Plain"},
        {"a:b\\c/d?e*f[g]h", "a_b_c_d_e_f_g_h"},
        {"''quoted''", "quoted"},
        {"'''", "Sheet"},
        {"", "Sheet"},
        {"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二", "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一"},
        {"abcdefghijklmnopqrstuvwxyz1234'x", "abcdefghijklmnopqrstuvwxyz1234"},  // cut exposes an apostrophe
    };
    for (const Case& c : cases) EXPECT_EQ(validSheetName(c.display), c.name) << c.display;

    OutputSheetNames names;
    EXPECT_EQ(names.nameFor("a:b"), "a_b");
    EXPECT_EQ(names.nameFor("A:B"), "a_b");     // same display name, case ignored: same sheet
    EXPECT_EQ(names.nameFor("a_b"), "a_b (2)");  // another display name that derives the same name
    EXPECT_EQ(names.nameFor("A/B"), "A_B (3)");
    EXPECT_EQ(names.nameFor(std::string(40, 'x')), std::string(31, 'x'));
    EXPECT_EQ(names.nameFor(std::string(41, 'x')), std::string(27, 'x') + " (2)");
}

TEST_F(CompareTest, FormatTheDiffWorkbookCannotTakeStillHighlightsChangedCells) {
    in.srcFile = fixture("font_old.xlsx").string();
    in.cmpFile = fixture("font_new.xlsx").string();
    in.sheetPairs = {{"Sheet1", "Sheet1", "S"}};
    in.keepOriginalFormat = true;
    ASSERT_TRUE(run().ok()) << log;
    const xlsx::Workbook diff = openDiff();
    const Result<xlsx::SheetData> sheet = diff.readSheet("S");
    ASSERT_TRUE(sheet.ok());
    EXPECT_EQ(sheet->rows, (xlsx::TextGrid{{"same", "after"}}));
    EXPECT_EQ(sheet->styleIdAt(1, 1), 0);  // a 40-byte font name: the unchanged cell keeps no format
    const xlsx::Style* changed = diff.style(sheet->styleIdAt(2, 1));
    ASSERT_NE(changed, nullptr);
    expectHighlight(changed->fill, kRed);
    EXPECT_FALSE(changed->font.italic);  // the highlight format itself
}

TEST_F(CompareTest, TextOverTheCellLimitIsLoggedWholeAndWrittenCut) {
    in.srcFile = fixture("long_old.xlsx").string();
    in.cmpFile = fixture("long_new.xlsx").string();
    in.sheetPairs = {{"Sheet1", "Sheet1", "L"}};
    ASSERT_TRUE(run().ok()) << log;
    EXPECT_EQ(readFile(in.outLogFile),
              "\n=== L ===\n[L] A1: " + std::string(40000, 'a') + " → " + std::string(40000, 'b') + "\n");
    const Result<xlsx::SheetData> sheet = openDiff().readSheet("L");
    ASSERT_TRUE(sheet.ok());
    EXPECT_EQ(sheet->rows, (xlsx::TextGrid{{std::string(32767, 'b')}}));
}

TEST_F(CompareTest, SameFileOnBothSidesShowsNoDifference) {
    in.srcFile = in.cmpFile;
    in.keepOriginalFormat = true;
    in.sheetPairs = {{"Data", "Data", "D"}, {"Fmt", "fmt", "F"}};
    ASSERT_TRUE(run().ok()) << log;
    EXPECT_EQ(readFile(in.outLogFile), "\n=== D ===\n\n=== F ===\n");
    EXPECT_NE(log.find("总差异数：0 "), std::string::npos);
}

TEST_F(CompareTest, FormatCarryOverKeepsTheNewSheetsLayoutAndFormats) {
    in.keepOriginalFormat = true;
    in.sheetPairs = {{"Fmt", "Fmt", "F"}, {"Data", "Data", "D"}};
    ASSERT_TRUE(run().ok()) << log;
    EXPECT_EQ(readFile(in.outLogFile).substr(0, 80).find("\n=== F ===\n[F] A2: 1234.5 → 1,234.50\n[F] B2: other "
                                                         "text → wrapped text\n"),
              0u);
    const xlsx::Workbook diff = openDiff();
    const Result<xlsx::SheetData> sheet = diff.readSheet("F");
    ASSERT_TRUE(sheet.ok());
    EXPECT_EQ(sheet->rows, (xlsx::TextGrid{{"Title"}, {"1,234.50", "wrapped text", "plain"}, {"99.00"}}));

    // Every column to the last used one gets a width; the default is 9.140625.
    ASSERT_EQ(sheet->columnCount(), 3);
    EXPECT_DOUBLE_EQ(sheet->columnWidth(1), 9.140625);
    EXPECT_DOUBLE_EQ(sheet->columnWidth(2), 20.7109375);  // xlsxwriter's stored form of width 20
    EXPECT_DOUBLE_EQ(sheet->columnWidth(3), 9.140625);
    for (const auto& spec : sheet->columns) EXPECT_LE(spec.last, 3);
    // Every row to the last one with text gets a height; the default is 15.
    EXPECT_EQ(sheet->rowHeights, (std::vector<double>{15, 30, 15}));
    EXPECT_EQ(sheet->mergedRanges(), std::vector<std::string>{"A1:C1"});

    const xlsx::Style* title = diff.style(sheet->styleIdAt(1, 1));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->font.name, "Arial");
    EXPECT_EQ(title->font.size, 14);
    EXPECT_TRUE(title->font.bold);
    EXPECT_EQ(title->font.color, xlsx::Color::rgb(0xFF1F497D));
    EXPECT_EQ(title->fill.patternType, "solid");
    EXPECT_EQ(title->fill.fgColor, xlsx::Color::rgb(0xFFFFFF00));
    EXPECT_EQ(title->border.left.style, "thin");
    EXPECT_EQ(title->border.bottom.style, "thin");
    EXPECT_EQ(title->alignment.horizontal, "center");
    EXPECT_EQ(title->alignment.vertical, "center");

    // Changed cells: their own format with the whole fill replaced by the highlight.
    const xlsx::Style* money = diff.style(sheet->styleIdAt(1, 2));
    ASSERT_NE(money, nullptr);
    EXPECT_TRUE(money->font.italic);
    EXPECT_EQ(money->border.bottom.style, "medium");
    // Built-in id 4 is "#,##0.00"; the writer may also carry it as a custom code.
    EXPECT_TRUE(money->numFmt.id == 4 || money->numFmt.code == "#,##0.00") << money->numFmt.id;
    expectHighlight(money->fill, kRed);
    EXPECT_EQ(sheet->styleIdAt(1, 3), sheet->styleIdAt(1, 2));
    const xlsx::Style* wrapped = diff.style(sheet->styleIdAt(2, 2));
    ASSERT_NE(wrapped, nullptr);
    EXPECT_TRUE(wrapped->alignment.wrapText);
    EXPECT_EQ(wrapped->alignment.horizontal, "right");
    expectHighlight(wrapped->fill, kRed);
    EXPECT_EQ(sheet->styleIdAt(3, 2), 0);  // unformatted and unchanged

    // Format-only cells outside the text grid carry nothing; a changed cell without a
    // format of its own gets the highlight format.
    const Result<xlsx::SheetData> data = diff.readSheet("D");
    ASSERT_TRUE(data.ok());
    EXPECT_EQ(data->styleIdAt(8, 6), 0);
    EXPECT_EQ(data->styleIdAt(3, 9), 0);
    EXPECT_EQ(data->rowHeights.size(), 6u);
    expectHighlight(fillAt(diff, *data, 2, 1), kRed);
    const xlsx::Style* changedNumber = diff.style(data->styleIdAt(2, 2));
    ASSERT_NE(changedNumber, nullptr);
    EXPECT_EQ(changedNumber->numFmt.code, "0.00");
    expectHighlight(changedNumber->fill, kRed);
}

}  // namespace
}  // namespace sw
