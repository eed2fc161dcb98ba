// Choices kept between starts: restored on the next start, saved at once, and
// left aside when they no longer hold.
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "app/preferences.h"
#include "app_fixture.h"
#include "settings_store.h"

namespace sw::testing {
namespace {

namespace fs = std::filesystem;

class PreferencesTest : public AppTest {
protected:
    // A new start of the program: a fresh record reading what was saved.
    void restart() {
        app.reset();
        app = NewExcelCompareApp(750, 900, AppServices{dialogs, files, {}, {}});
    }
};

TEST_F(PreferencesTest, ChoicesComeBackOnTheNextStart) {
    const fs::path out = tempDir / "报表 2024";
    fs::create_directories(out);
    dialogs->folderAnswers.push_back(chosen(utf8Path(out)));
    click("outDirBtn");
    app->colorEntry->setText("#00FF00");
    app->commentCheckbox->setChecked(true);
    app->formatCheckbox->setChecked(false);
    app->alignRowsCheckbox->setChecked(true);
    app->alignColumnsCheckbox->setChecked(true);
    app->keyColumnEntry->setText(QStringLiteral(" 订单号,B "));

    restart();
    EXPECT_EQ(app->outDir, utf8Path(out));
    EXPECT_EQ(app->outDirEntry->toPlainText().toStdString(), utf8Path(out));
    EXPECT_EQ(app->colorEntry->text(), QStringLiteral("#00FF00"));
    EXPECT_EQ(app->highlightClr, "#00FF00");
    EXPECT_TRUE(app->commentCheckbox->isChecked() && app->showOldInComment);
    EXPECT_FALSE(app->formatCheckbox->isChecked() || app->keepOriginalFormat);
    EXPECT_TRUE(app->alignRowsCheckbox->isChecked() && app->alignRows);
    EXPECT_TRUE(app->alignColumnsCheckbox->isChecked() && app->alignColumns);
    EXPECT_EQ(app->keyColumnEntry->text(), QStringLiteral(" 订单号,B "));
    EXPECT_EQ(app->keyColumns, " 订单号,B ");
    // The workbooks are not kept.
    EXPECT_TRUE(app->srcFile.empty() && app->cmpFile.empty());
}

TEST_F(PreferencesTest, ValuesThatNoLongerHoldGiveTheStartState) {
    const fs::path out = tempDir / "gone";
    fs::create_directories(out);
    dialogs->folderAnswers.push_back(chosen(utf8Path(out)));
    click("outDirBtn");
    app->colorEntry->setText("#GG0000");
    fs::remove(out);

    restart();
    const std::string cwd = utf8Path(fs::current_path());
    EXPECT_EQ(app->outDir, cwd);
    EXPECT_EQ(app->colorEntry->text(), QStringLiteral("#FF0000"));
    EXPECT_EQ(app->highlightClr, "#FF0000");
}

TEST_F(PreferencesTest, AClearedOutputDirectoryIsForgotten) {
    dialogs->folderAnswers.push_back(chosen(utf8Path(tempDir)));
    click("outDirBtn");
    click("outDirClearBtn");
    restart();
    EXPECT_EQ(app->outDir, utf8Path(fs::current_path()));
}

TEST_F(PreferencesTest, SavedAtOnceIntoTheSettingsStore) {
    app->commentCheckbox->setChecked(true);
    // Read back by another reader while the window still runs, as a crash would leave it.
    EXPECT_EQ(savedSettingText(tempDir, "options/showOldInComment"), "true");
    app->keyColumnEntry->setText(QStringLiteral("订单号"));
    EXPECT_EQ(savedSettingText(tempDir, "compare/keyColumn"), "订单号");
}

TEST_F(PreferencesTest, ChooserFoldersAreKeptWhileTheyExist) {
    EXPECT_TRUE(rememberedFolder(kWorkbookChooser).isEmpty());
    const fs::path folder = tempDir / "下载";
    fs::create_directories(folder);
    const QString qfolder = QString::fromStdU16String(folder.u16string());
    rememberFolder(kWorkbookChooser, qfolder);
    EXPECT_EQ(rememberedFolder(kWorkbookChooser), qfolder);
    EXPECT_TRUE(rememberedFolder(kFolderChooser).isEmpty());
    fs::remove(folder);
    EXPECT_TRUE(rememberedFolder(kWorkbookChooser).isEmpty());
}

}  // namespace
}  // namespace sw::testing
