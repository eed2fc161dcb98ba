// The start button: its checks in order, a successful run with its log, files
// and result dialog, and a failed comparison.
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <fstream>

#include "app/busy_indicator.h"
#include "app_fixture.h"
#include "test_clock.h"
#include "xlsx/write/workbook_writer.h"

namespace sw::testing {
namespace {

namespace fs = std::filesystem;

const std::string kOld = fixture("rw_poi_SimpleWithComments.xlsx");
const std::string kNew = fixture("rw_poi_reordered_sheets.xlsx");
const std::string kModeLine = "使用灵活多Sheet对比模式\n";

std::string pathText(const fs::path& path) {
    const auto text = path.u8string();
    return std::string(text.begin(), text.end());
}

class RunTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Every test starts from a fresh record with a fixed clock.
        app.reset();
        const auto at = sw::testing::localTimePoint(2024, 3, 5, 14, 7, 9);
        app = NewExcelCompareApp(750, 900, AppServices{dialogs, files, [at] { return at; }, {}});
        app->outDir = pathText(tempDir / "out dir");
    }
    void start() {
        find<QPushButton>("compareBtn")->click();
        ASSERT_TRUE(waitUntil([this] { return !app->runInProgress(); }, 60000));
        settle();
    }
    void chooseBoth(const std::string& oldPath = kOld, const std::string& newPath = kNew) {
        upload("srcBtn", oldPath);
        upload("cmpBtn", newPath);
    }
};

TEST_F(RunTest, ChecksStopTheRunInOrder) {
    start();
    EXPECT_EQ(dialogs->errors, (std::vector<std::string>{"请先选择源 Excel 和对比 Excel 文件"}));
    EXPECT_EQ(logText(), "");

    chooseBoth();
    app->removeSheetPair(0);
    app->logRich->clear();
    start();
    EXPECT_EQ(dialogs->errors.back(), "请先添加Sheet对比组");
    EXPECT_EQ(logText(), "");

    app->sheetPairs = {SheetPair{"Sheet1", "Sheet1", "p"}};
    click("outDirClearBtn");
    start();
    EXPECT_EQ(dialogs->errors.back(), "请选择输出目录");
    EXPECT_EQ(logText(), kModeLine);

    app->outDir = pathText(tempDir);
    app->colorEntry->setText(" #GG0000 ");
    start();
    EXPECT_EQ(dialogs->errors.back(), "颜色格式错误，需形如 #RRGGBB 或 #RGB");
    EXPECT_EQ(app->highlightClr, "#GG0000");
    EXPECT_EQ(app->colorEntry->text(), QStringLiteral(" #GG0000 "));

    std::ofstream(tempDir / "a file") << "in the way";
    app->outDir = pathText(tempDir / "a file");
    app->colorEntry->setText("\u3000#00ff00 ");
    start();
    EXPECT_EQ(dialogs->errors.back().rfind("创建输出目录失败: ", 0), 0u) << dialogs->errors.back();
    EXPECT_EQ(app->highlightClr, "#00ff00");
    EXPECT_TRUE(app->outExcelFile.empty());
    EXPECT_EQ(logText(), kModeLine + kModeLine + kModeLine);
    EXPECT_EQ(dialogs->errors.size(), 5u);
    EXPECT_TRUE(dialogs->opened.empty());
}

TEST_F(RunTest, SuccessfulRunLogsWritesAndOpensTheResultDialog) {
    chooseBoth();
    app->logRich->clear();
    ::testing::internal::CaptureStdout();
    find<QPushButton>("compareBtn")->click();
    // The comparison runs elsewhere while a modal indicator blocks the window.
    EXPECT_TRUE(app->runInProgress());
    EXPECT_NE(qobject_cast<BusyIndicator*>(QApplication::activeModalWidget()), nullptr);
    ASSERT_TRUE(waitUntil([this] { return !app->runInProgress(); }, 60000));
    settle();
    const std::string console = ::testing::internal::GetCapturedStdout();

    const fs::path dir = tempDir / "out dir" / "20240305_14.07.09";
    const std::string excel = pathText(dir / "sheetwise_2024.03.05_14_07_09.xlsx");
    const std::string log = pathText(dir / "diff_log_2024.03.05_14_07_09.txt");
    EXPECT_EQ(app->outExcelFile, excel);
    EXPECT_EQ(app->outLogFile, log);
    EXPECT_TRUE(fs::is_regular_file(excel));
    EXPECT_TRUE(fs::is_regular_file(log));
    EXPECT_TRUE(dialogs->errors.empty());

    const std::string text = logText();
    const std::string head = kModeLine + "\n====== [2024.03.05 14:07:09] 开始======\n";
    const std::string tail = "Excel文件: " + excel + "\n日志文件: " + log + "\n====== [2024.03.05 14:07:09] 结束======\n\n";
    EXPECT_EQ(text.rfind(head, 0), 0u) << text;
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
    EXPECT_EQ(console, text);  // standard output received the same bytes

    ASSERT_EQ(dialogs->opened.size(), 1u);
    QDialog* result = dialogs->opened[0];
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->windowTitle(), QStringLiteral("对比完成"));
    EXPECT_TRUE(result->isModal());
    const auto links = result->findChildren<QLabel*>("pathLink");
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(links[0]->text().toStdString(), excel);
    EXPECT_EQ(links[1]->text().toStdString(), log);
    EXPECT_NE(result->findChild<QWidget*>("indicatorGap"), nullptr);

    QPushButton* openFile = nullptr;
    QPushButton* openDir = nullptr;
    QPushButton* close = nullptr;
    for (QPushButton* button : result->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("打开文件")) openFile = button;
        if (button->text() == QStringLiteral("打开文件所在目录")) openDir = button;
        if (button->text() == QStringLiteral("关闭")) close = button;
    }
    ASSERT_TRUE(openFile && openDir && close);

    result->show();
    for (QLabel* link : links) leftClick(link);
    EXPECT_TRUE(files->calls.empty());
    openFile->click();
    openFile->click();
    openDir->click();
    EXPECT_EQ(files->calls, (std::vector<LaunchCall>{{"openFile", excel}, {"openFile", excel}, {"showInFolder", excel}}));
    EXPECT_TRUE(result->isVisible());
    close->click();
    EXPECT_FALSE(result->isVisible());
}

TEST_F(RunTest, TheRowAlignmentBoxReachesTheComparison) {
    // One text per row: a row inserted at the top of the new sheet.
    const auto write = [&](const fs::path& path, std::vector<std::string> texts) {
        xlsx::WorkbookWriter book;
        for (std::size_t r = 0; r < texts.size(); ++r) (void)book.sheet("Sheet1")->setText(1, int(r + 1), texts[r]);
        ASSERT_TRUE(book.save(pathText(path)).ok());
    };
    write(tempDir / "old.xlsx", {"a", "b", "c"});
    write(tempDir / "new.xlsx", {"x", "a", "b", "c"});
    chooseBoth(pathText(tempDir / "old.xlsx"), pathText(tempDir / "new.xlsx"));
    start();
    EXPECT_NE(logText().find("' 差异数: 4\n"), std::string::npos) << logText();

    app->alignRowsCheckbox->click();
    app->logRich->clear();
    start();
    EXPECT_NE(logText().find("' 差异数: 1\n"), std::string::npos) << logText();
    EXPECT_TRUE(dialogs->errors.empty());
}

TEST_F(RunTest, TheColumnBoxAndTheKeyFieldReachTheComparison) {
    // A column inserted at B, and the rows re-sorted with one quantity edited.
    const auto write = [&](const fs::path& path, std::vector<std::vector<std::string>> rows) {
        xlsx::WorkbookWriter book;
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t c = 0; c < rows[r].size(); ++c)
                if (!rows[r][c].empty()) (void)book.sheet("Sheet1")->setText(int(c + 1), int(r + 1), rows[r][c]);
        ASSERT_TRUE(book.save(pathText(path)).ok());
    };
    write(tempDir / "old.xlsx", {{"订单号", "数量"}, {"1", "10"}, {"2", "20"}, {"3", "30"}});
    write(tempDir / "new.xlsx", {{"订单号", "备注", "数量"}, {"3", "", "30"}, {"1", "", "15"}, {"2", "", "20"}});
    chooseBoth(pathText(tempDir / "old.xlsx"), pathText(tempDir / "new.xlsx"));
    const std::vector<std::pair<std::string, std::string>> steps{
        {"", "' 差异数: 11\n"},  // by position
        {"columns", "' 差异数: 7\n"},
        {"  订单号 ", "' 差异数: 2\n"},  // the header and the edited quantity
    };
    for (const auto& [step, count] : steps) {
        SCOPED_TRACE(step);
        if (step == "columns") app->alignColumnsCheckbox->click();
        else if (!step.empty()) app->keyColumnEntry->setText(QString::fromStdString(step));
        app->logRich->clear();
        start();
        EXPECT_NE(logText().find(count), std::string::npos) << logText();
    }
    EXPECT_EQ(logText().find("找不到关键列"), std::string::npos);
    app->keyColumnEntry->setText(QStringLiteral("金额"));
    app->logRich->clear();
    start();
    EXPECT_NE(logText().find("找不到关键列 金额，按位置对比\n"), std::string::npos) << logText();
    EXPECT_TRUE(dialogs->errors.empty());
}

TEST_F(RunTest, FailedComparisonLogsTheErrorWithoutResultDialog) {
    const fs::path oldCopy = tempDir / "old.xlsx";
    const fs::path newCopy = tempDir / "new.xlsx";
    fs::copy_file(kOld, oldCopy);
    fs::copy_file(kNew, newCopy);
    chooseBoth(pathText(oldCopy), pathText(newCopy));
    // The new workbook is replaced by something unreadable after its names were read.
    fs::copy_file(fixture("rw_cal_too_small_xls_renamed.xlsx"), newCopy, fs::copy_options::overwrite_existing);
    app->logRich->clear();
    start();

    ASSERT_EQ(dialogs->errors.size(), 1u);
    const std::string& message = dialogs->errors[0];
    const std::string text = logText();
    EXPECT_EQ(text.rfind(kModeLine + "\n====== [2024.03.05 14:07:09] 开始======\n", 0), 0u) << text;
    const std::string last = "错误：" + message + "\n";
    ASSERT_GE(text.size(), last.size());
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
    EXPECT_EQ(text.find("结束"), std::string::npos);
    EXPECT_TRUE(dialogs->opened.empty());
    EXPECT_FALSE(app->runInProgress());
}

}  // namespace
}  // namespace sw::testing
