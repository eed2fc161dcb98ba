// Choosing workbooks, the default pair, adding and deleting pairs, the output
// directory and the clear buttons.
#include <QPlainTextEdit>

#include "app_fixture.h"
#include "ui/sheet_widgets.h"

namespace sw::testing {
namespace {

const std::string kOld = fixture("rw_poi_SimpleWithComments.xlsx");  // Sheet1, Sheet2, Sheet3
const std::string kNew = fixture("rw_poi_reordered_sheets.xlsx");     // Sheet4, Sheet2, Sheet3, Sheet1
const std::string kDefaultName = "【新】Sheet4 << 【旧】Sheet1";

class SelectionTest : public AppTest {
protected:
    void chooseBoth() {
        upload("srcBtn", kOld);
        upload("cmpBtn", kNew);
    }
    void addPair(const std::string& src, const std::string& cmp) {
        ASSERT_TRUE(app->currentSrcSheetSelect->selectName(src));
        ASSERT_TRUE(app->currentCmpSheetSelect->selectName(cmp));
        click("addPairButton");
    }
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const SheetPair& pair : app->sheetPairs) result.push_back(pair.DisplayName);
        return result;
    }
};

TEST_F(SelectionTest, OldWorkbookAloneFillsItsDropDownOnly) {
    upload("srcBtn", kOld);
    EXPECT_EQ(app->srcFile, kOld);
    EXPECT_EQ(app->srcEntry->toPlainText().toStdString(), kOld);
    EXPECT_EQ(app->srcSheets, (std::vector<std::string>{"Sheet1", "Sheet2", "Sheet3"}));
    EXPECT_EQ(app->currentSrcSheetSelect->count(), 3);
    EXPECT_EQ(app->currentSrcSheetSelect->selected(), "Sheet1");
    EXPECT_TRUE(app->sheetPairs.empty());
    EXPECT_EQ(logText(), "");
}

TEST_F(SelectionTest, BothWorkbooksMakeTheDefaultPairOfTheirFirstSheets) {
    chooseBoth();
    ASSERT_EQ(app->sheetPairs.size(), 1u);
    EXPECT_EQ(app->sheetPairs[0], (SheetPair{"Sheet1", "Sheet4", kDefaultName}));
    EXPECT_EQ(logText(), "自动添加默认对比组: " + kDefaultName + "\n");
    ASSERT_EQ(app->sheetPairsList->rowCount(), 1);
    EXPECT_EQ(app->sheetPairsList->rowText(0).toStdString(), kDefaultName);
    EXPECT_EQ(app->sheetPairsList->rowDeleteButton(0)->text(), QStringLiteral("删除"));
    EXPECT_TRUE(dialogs->errors.empty());
}

TEST_F(SelectionTest, AddAppendsAndRefusesDuplicatesAndEmptySelections) {
    chooseBoth();
    addPair("Sheet2", "Sheet3");
    const std::string added = "【新】Sheet3 <<【旧】Sheet2";
    EXPECT_EQ(names(), (std::vector<std::string>{kDefaultName, added}));
    EXPECT_EQ(app->sheetPairs[1].SrcSheet, "Sheet2");
    EXPECT_EQ(app->sheetPairs[1].CmpSheet, "Sheet3");
    EXPECT_NE(logText().find("已添加Sheet对比组: " + added + "\n"), std::string::npos);
    EXPECT_EQ(app->currentSrcSheetSelect->selected(), "Sheet2");  // kept for the next add

    click("addPairButton");  // the same selections again
    addPair("Sheet1", "Sheet4");  // the default pair's sheets
    EXPECT_EQ(dialogs->errors, (std::vector<std::string>{"该Sheet对比组已存在", "该Sheet对比组已存在"}));
    EXPECT_EQ(app->sheetPairs.size(), 2u);

    addPair("Sheet3", "Sheet2");  // the same two names the other way round are a new pair
    EXPECT_EQ(app->sheetPairs.size(), 3u);
}

TEST_F(SelectionTest, AddWithoutSelectionsIsRefused) {
    upload("srcBtn", kOld);
    click("addPairButton");
    EXPECT_EQ(dialogs->errors, (std::vector<std::string>{"请先选择旧文件和新文件的Sheet"}));
    EXPECT_TRUE(app->sheetPairs.empty());
}

TEST_F(SelectionTest, DeleteRemovesTheRowAndKeepsTheOrder) {
    chooseBoth();
    addPair("Sheet2", "Sheet2");
    addPair("Sheet3", "Sheet3");
    ASSERT_EQ(app->sheetPairsList->rowCount(), 3);

    app->sheetPairsList->rowDeleteButton(1)->click();
    settle();
    EXPECT_EQ(names(), (std::vector<std::string>{kDefaultName, "【新】Sheet3 <<【旧】Sheet3"}));
    EXPECT_EQ(app->sheetPairsList->rowCount(), 2);
    EXPECT_NE(logText().find("已删除Sheet对比组: 【新】Sheet2 <<【旧】Sheet2\n"), std::string::npos);

    app->removeSheetPair(5);
    app->removeSheetPair(-1);
    EXPECT_EQ(app->sheetPairs.size(), 2u);
}

TEST_F(SelectionTest, ChoosingAgainDropsEveryPairForANewDefault) {
    chooseBoth();
    addPair("Sheet2", "Sheet2");
    upload("cmpBtn", kOld);
    ASSERT_EQ(app->sheetPairs.size(), 1u);
    EXPECT_EQ(app->sheetPairs[0].DisplayName, "【新】Sheet1 << 【旧】Sheet1");
}

TEST_F(SelectionTest, CancelAndChooserErrorChangeNothing) {
    chooseBoth();
    click("srcBtn");  // no answer queued: cancelled
    dialogs->workbookAnswers.push_back(makeError("chooser broke"));
    click("cmpBtn");
    EXPECT_EQ(dialogs->errors, (std::vector<std::string>{"chooser broke"}));
    EXPECT_EQ(app->srcFile, kOld);
    EXPECT_EQ(app->cmpFile, kNew);
    EXPECT_EQ(app->sheetPairs.size(), 1u);
}

TEST_F(SelectionTest, UnreadableWorkbookKeepsPathButNotNames) {
    chooseBoth();
    const std::string bad = fixture("rw_cal_too_small_xls_renamed.xlsx");
    upload("srcBtn", bad);
    ASSERT_EQ(dialogs->errors.size(), 1u);
    EXPECT_EQ(dialogs->errors[0], "无法读取“" + bad +
                                      "”：不是 .xlsx 工作簿：文件不是 zip 压缩包。如果它是其他格式的表格，"
                                      "请用 Excel 打开它，另存为“Excel 工作簿 (*.xlsx)”后再试");
    EXPECT_EQ(app->srcFile, bad);
    EXPECT_EQ(app->srcEntry->toPlainText().toStdString(), bad);
    EXPECT_EQ(app->srcSheets.size(), 3u);
    EXPECT_EQ(app->currentSrcSheetSelect->count(), 3);
    EXPECT_EQ(app->sheetPairs.size(), 1u);
}

TEST_F(SelectionTest, ClearButtonsEmptyOnlyTheirPath) {
    chooseBoth();
    click("srcClearBtn");
    EXPECT_TRUE(app->srcFile.empty());
    EXPECT_TRUE(app->srcEntry->toPlainText().isEmpty());
    EXPECT_EQ(app->srcSheets.size(), 3u);
    EXPECT_EQ(app->currentSrcSheetSelect->count(), 3);
    EXPECT_EQ(app->sheetPairs.size(), 1u);
    click("cmpClearBtn");
    EXPECT_TRUE(app->cmpFile.empty());
    EXPECT_TRUE(app->cmpEntry->toPlainText().isEmpty());
}

TEST_F(SelectionTest, OutputDirectoryChooseCancelAndClear) {
    dialogs->folderAnswers.push_back(chosen("/tmp/some where"));
    click("outDirBtn");
    EXPECT_EQ(app->outDir, "/tmp/some where");
    EXPECT_EQ(app->outDirEntry->toPlainText(), QStringLiteral("/tmp/some where"));

    click("outDirBtn");  // cancelled
    EXPECT_EQ(app->outDir, "/tmp/some where");

    click("outDirClearBtn");
    EXPECT_TRUE(app->outDir.empty());
    EXPECT_TRUE(app->outDirEntry->toPlainText().isEmpty());
}

}  // namespace
}  // namespace sw::testing
