// The progress dialog of a run: its figures and its cancel button, and a run
// cancelled from the window.
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QWindow>
#include <QPushButton>

#include "app/busy_indicator.h"
#include "app_fixture.h"
#include "platform/files.h"
#include "test_clock.h"
#include "xlsx/write/workbook_writer.h"

namespace sw::testing {
namespace {

namespace fs = std::filesystem;

TEST(ProgressDialogTest, ShowsPairStageAndShareOfTheWholeRun) {
    BusyIndicator dialog(nullptr, {});
    dialog.showProgress(RunProgress{2, 3, "【新】汇总 << 【旧】汇总", RunStage::Comparing, 0.5});
    EXPECT_EQ(dialog.findChild<QLabel*>("progressPair")->text(), QStringLiteral("第 2/3 组：【新】汇总 << 【旧】汇总"));
    EXPECT_EQ(dialog.findChild<QLabel*>("progressStage")->text(), QStringLiteral("正在对比…"));
    const QProgressBar* bar = dialog.findChild<QProgressBar*>("progressBar");
    EXPECT_EQ(bar->value() * 2, bar->maximum());
    EXPECT_EQ(dialog.findChild<QPushButton*>("cancelBtn")->text(), QStringLiteral("取消"));
}

TEST(ProgressDialogTest, CancelAsksOnceWhicheverWayItComes) {
    int asked = 0;
    BusyIndicator dialog(nullptr, [&] { ++asked; });
    QPushButton* cancel = dialog.findChild<QPushButton*>("cancelBtn");
    cancel->click();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_EQ(dialog.findChild<QLabel*>("progressStage")->text(), QStringLiteral("正在取消…"));
    dialog.reject();  // Escape
    dialog.close();
    EXPECT_EQ(asked, 1);
    // Figures still coming in do not overwrite the cancelling notice.
    dialog.showProgress(RunProgress{1, 1, "p", RunStage::Writing, 0.9});
    EXPECT_EQ(dialog.findChild<QLabel*>("progressStage")->text(), QStringLiteral("正在取消…"));

    BusyIndicator other(nullptr, [&] { ++asked; });
    other.reject();
    EXPECT_EQ(asked, 2);
}

// A workbook whose first sheet is large enough that the run is still reading it
// when the cancel comes; its second sheet, "Small", is done at once.
void writeLargeWorkbook(const fs::path& path, const std::string& tag) {
    xlsx::WorkbookWriter writer;
    xlsx::WorksheetWriter* sheet = writer.sheet("Sheet1");
    for (int row = 1; row <= 60000; ++row)
        for (int col = 1; col <= 6; ++col)
            (void)sheet->setText(col, row, tag + std::to_string(row * 7 + col));
    Result<xlsx::WorksheetWriter*> small = writer.addSheet("Small");
    ASSERT_TRUE(small.ok());
    for (int row = 1; row <= 3; ++row) (void)(*small)->setText(1, row, tag + std::to_string(row));
    ASSERT_TRUE(writer.save(utf8Path(path)).ok());
}

class CancelRunTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        writeLargeWorkbook(tempDir / "old.xlsx", "a");
        writeLargeWorkbook(tempDir / "new.xlsx", "b");
        app.reset();
        const auto at = localTimePoint(2024, 3, 5, 14, 7, 9);
        app = NewExcelCompareApp(750, 900, AppServices{dialogs, files, [at] { return at; }, {}});
        app->outDir = utf8Path(tempDir / "out");
        upload("srcBtn", utf8Path(tempDir / "old.xlsx"));
        upload("cmpBtn", utf8Path(tempDir / "new.xlsx"));
        app->logRich->clear();
    }
    static QString progressText(const char* label) {
        auto* progress = qobject_cast<BusyIndicator*>(QApplication::activeModalWidget());
        return progress != nullptr ? progress->findChild<QLabel*>(label)->text() : QString();
    }
};

TEST_F(CancelRunTest, CancelledRunLeavesNothingAndSaysSo) {
    find<QPushButton>("compareBtn")->click();
    auto* progress = qobject_cast<BusyIndicator*>(QApplication::activeModalWidget());
    ASSERT_NE(progress, nullptr);
    progress->findChild<QPushButton*>("cancelBtn")->click();
    ASSERT_TRUE(waitUntil([this] { return !app->runInProgress(); }, 60000));
    settle();

    const std::string log = logText();
    const std::string tail = "\n已取消：已完成 0/1 组\n未写入任何文件\n====== 已取消 ======\n";
    ASSERT_GE(log.size(), tail.size());
    EXPECT_EQ(log.substr(log.size() - tail.size()), tail) << log;
    EXPECT_EQ(log.find("错误"), std::string::npos) << log;
    EXPECT_TRUE(dialogs->errors.empty());
    EXPECT_TRUE(dialogs->opened.empty());  // no result dialog
    EXPECT_TRUE(fs::is_empty(tempDir / "out"));  // the run's directory went with its outputs
    EXPECT_TRUE(app->outExcelFile.empty());
}

// Closing the window mid-run cancels as 取消 does: the finished pair is kept, the
// window stays until the run stopped and then closes, asking nothing.
TEST_F(CancelRunTest, ClosingTheWindowCancelsTheRunThenCloses) {
    app->sheetPairs = {SheetPair{"Small", "Small", "小表"}, SheetPair{"Sheet1", "Sheet1", "大表"}};
    app->myWindow->show();
    find<QPushButton>("compareBtn")->click();
    ASSERT_TRUE(waitUntil([] { return progressText("progressPair").startsWith(QStringLiteral("第 2/2 组")); }, 60000));

    // Closed through the window system, as a close the modal dialog lets through.
    ASSERT_NE(app->myWindow->windowHandle(), nullptr);
    EXPECT_FALSE(app->myWindow->windowHandle()->close());
    EXPECT_TRUE(app->myWindow->isVisible());
    EXPECT_EQ(progressText("progressStage").toStdString(), "正在取消，结束后关闭窗口…");
    ASSERT_TRUE(waitUntil([this] { return !app->runInProgress(); }, 60000));
    settle();

    EXPECT_FALSE(app->myWindow->isVisible());
    const std::string log = logText();
    const std::string tail = "\n已取消：已完成 1/2 组\n已保留: 小表\nExcel文件: " + app->outExcelFile +
                             "\n日志文件: " + app->outLogFile + "\n====== 已取消 ======\n";
    ASSERT_GE(log.size(), tail.size());
    EXPECT_EQ(log.substr(log.size() - tail.size()), tail) << log;
    EXPECT_TRUE(fs::is_regular_file(platform::pathFromUtf8(app->outExcelFile)));
    EXPECT_TRUE(fs::is_regular_file(platform::pathFromUtf8(app->outLogFile)));
    EXPECT_TRUE(dialogs->errors.empty());
    EXPECT_TRUE(dialogs->opened.empty());
}

TEST_F(CancelRunTest, WithoutARunTheWindowClosesAtOnce) {
    app->myWindow->show();
    EXPECT_TRUE(app->myWindow->windowHandle()->close());
    EXPECT_FALSE(app->myWindow->isVisible());
}

}  // namespace
}  // namespace sw::testing
