// The window and the record as they are right after start-up, and the log box.
#include <QApplication>
#include <QCheckBox>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <cstdio>
#include <filesystem>

#include "app_fixture.h"
#include "ui/sheet_widgets.h"

namespace sw::testing {
namespace {

using StartupTest = AppTest;

std::string cwd() {
    const auto text = std::filesystem::current_path().u8string();
    return std::string(text.begin(), text.end());
}

TEST_F(StartupTest, RecordAndWidgetsStartWithTheirDefaults) {
    EXPECT_EQ(app->myWindow->windowTitle(), QStringLiteral("Excel 对比"));
    EXPECT_EQ(app->myWindow->size(), QSize(790, 900));

    EXPECT_EQ(app->outDir, cwd());
    EXPECT_EQ(app->outDirEntry->toPlainText().toStdString(), cwd());
    EXPECT_EQ(app->highlightClr, "#FF0000");
    EXPECT_EQ(app->colorEntry->text(), QStringLiteral("#FF0000"));
    EXPECT_TRUE(app->srcFile.empty());
    EXPECT_TRUE(app->cmpFile.empty());
    EXPECT_TRUE(app->sheetPairs.empty());
    EXPECT_TRUE(app->outExcelFile.empty());

    EXPECT_FALSE(app->commentCheckbox->isChecked());
    EXPECT_FALSE(app->showOldInComment);
    EXPECT_TRUE(app->formatCheckbox->isChecked());
    EXPECT_TRUE(app->keepOriginalFormat);
    EXPECT_EQ(app->commentCheckbox->text(), QStringLiteral("备注显示旧内容"));
    EXPECT_EQ(app->formatCheckbox->text(), QStringLiteral("保持新文件格式（单元格大小、合并等）"));

    EXPECT_TRUE(app->srcEntry->toPlainText().isEmpty());
    EXPECT_EQ(app->srcEntry->placeholderText(), QStringLiteral("旧文件地址"));
    EXPECT_EQ(app->cmpEntry->placeholderText(), QStringLiteral("新文件地址"));
    EXPECT_EQ(app->outDirEntry->placeholderText(), QStringLiteral("输出文件目录"));
    EXPECT_EQ(app->colorEntry->placeholderText(), QStringLiteral("输入颜色代码，如 #FF0000"));
    EXPECT_EQ(app->currentSrcSheetSelect->placeholderText(), QStringLiteral("选择旧文件Sheet"));
    EXPECT_EQ(app->currentCmpSheetSelect->placeholderText(), QStringLiteral("选择新文件Sheet"));
    EXPECT_EQ(app->currentSrcSheetSelect->count(), 0);
    EXPECT_EQ(app->sheetPairsList->rowCount(), 0);
    EXPECT_TRUE(app->logRich->toPlainText().isEmpty());
}

// The icon is drawn from the packaged SVG, so this fails when Qt's SVG plugin is missing.
TEST_F(StartupTest, WindowShowsTheProgramIconAtMenuAndLargeSizes) {
    const QIcon icon = app->myWindow->windowIcon();
    for (int size : {16, 256}) {
        SCOPED_TRACE(size);
        const QImage image = icon.pixmap(QSize(size, size)).toImage();
        ASSERT_EQ(image.size(), QSize(size, size));
        // The changed cell of the front sheet, in the highlight red.
        EXPECT_EQ(image.pixelColor(size * 3 / 4, size * 11 / 16).name(), QStringLiteral("#e53935"));
        EXPECT_EQ(image.pixelColor(0, size - 1).alpha(), 0);
    }
}

TEST_F(StartupTest, OptionCheckBoxesSetTheRecord) {
    app->commentCheckbox->click();
    EXPECT_TRUE(app->showOldInComment);
    app->formatCheckbox->click();
    EXPECT_FALSE(app->keepOriginalFormat);
}

TEST_F(StartupTest, ColumnAlignmentBoxAndKeyFieldStartEmptyUnderRowAlignmentAndSetTheRecord) {
    QCheckBox* box = app->alignColumnsCheckbox;
    QLineEdit* key = app->keyColumnEntry;
    ASSERT_NE(box, nullptr);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("按内容对齐列（识别插入、删除的列）"));
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(app->alignColumns);
    EXPECT_EQ(key->text(), QString());
    EXPECT_EQ(key->placeholderText(), QStringLiteral("如 A 或 订单号"));
    EXPECT_EQ(app->keyColumns, "");

    app->myWindow->show();
    QApplication::processEvents();
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(key->isVisible());
    EXPECT_EQ(box->x(), app->alignRowsCheckbox->x());
    EXPECT_GT(box->y(), app->alignRowsCheckbox->y());
    EXPECT_GT(key->mapTo(app->myWindow, QPoint()).y(), box->mapTo(app->myWindow, QPoint()).y());

    box->click();
    EXPECT_TRUE(app->alignColumns);
    key->setFocus();
    typeText(key, QStringLiteral(" A, Qty "));
    EXPECT_EQ(app->keyColumns, " A, Qty ");  // as typed; the run drops the blanks around it
    app->rebuildContent();
    EXPECT_TRUE(app->alignColumnsCheckbox->isChecked());
    EXPECT_EQ(app->keyColumnEntry->text(), QStringLiteral(" A, Qty "));
    key->setText(QStringLiteral("订单号"));
    EXPECT_EQ(app->keyColumns, "订单号");
    box->click();
    EXPECT_FALSE(app->alignColumns);
    EXPECT_FALSE(app->alignRows);
}

TEST_F(StartupTest, RowAlignmentBoxStartsOffUnderTheOtherOptionsAndSetsTheRecord) {
    QCheckBox* box = app->alignRowsCheckbox;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("按内容对齐行（识别插入、删除的行）"));
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(app->alignRows);

    app->myWindow->show();
    QApplication::processEvents();
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->parentWidget(), app->formatCheckbox->parentWidget());
    EXPECT_EQ(box->x(), app->formatCheckbox->x());
    EXPECT_GT(box->y(), app->formatCheckbox->y());

    box->click();
    EXPECT_TRUE(app->alignRows);
    app->rebuildContent();
    EXPECT_TRUE(app->alignRowsCheckbox->isChecked());
    box->click();
    EXPECT_FALSE(app->alignRows);
    EXPECT_FALSE(app->showOldInComment);
    EXPECT_TRUE(app->keepOriginalFormat);
}

TEST_F(StartupTest, PathBoxesAndLogBoxCannotBeEdited) {
    for (QPlainTextEdit* box : {app->srcEntry, app->cmpEntry, app->outDirEntry}) EXPECT_FALSE(box->isEnabled());
    EXPECT_TRUE(app->logRich->isReadOnly());
    EXPECT_EQ(app->logRich->lineWrapMode(), QPlainTextEdit::WidgetWidth);
}

TEST_F(StartupTest, AppendLogJoinsTextsWithoutAddingLineEnds) {
    app->appendLog("a");
    app->appendLog("b\n");
    app->appendLog("");
    EXPECT_EQ(logText(), "ab\n");
}

TEST_F(StartupTest, AppendLogKeepsTheViewAtTheBeginning) {
    app->myWindow->show();
    for (int line = 0; line < 200; ++line) app->appendLog("line " + std::to_string(line) + "\n");
    settle();
    EXPECT_EQ(app->logRich->textCursor().position(), 0);
    EXPECT_EQ(app->logRich->verticalScrollBar()->value(), 0);
    EXPECT_GT(app->logRich->verticalScrollBar()->maximum(), 0);
}

TEST_F(StartupTest, AppendLogWritesStandardOutputUnchanged) {
    ::testing::internal::CaptureStdout();
    app->appendLog("甲");
    app->appendLog("乙\n");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "甲乙\n");
}

}  // namespace
}  // namespace sw::testing
