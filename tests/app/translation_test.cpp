// Qt's own texts in Chinese: message-box buttons and the file chooser, the
// search order of the translation file, and a start without it.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTranslator>
#include <filesystem>

#include "app/dialogs.h"
#include "app/qt_translation.h"
#include "app_fixture.h"

namespace sw::testing {
namespace {

namespace fs = std::filesystem;

QString qs(const fs::path& path) { return QString::fromStdString(utf8Path(path)); }

QString qtTranslationFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

struct ButtonTexts {
    QString ok, cancel, yes, no;
};

ButtonTexts standardButtonTexts() {
    QMessageBox box(QMessageBox::Question, "t", "m",
                    QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
    return {box.button(QMessageBox::Ok)->text(), box.button(QMessageBox::Cancel)->text(),
            box.button(QMessageBox::Yes)->text(), box.button(QMessageBox::No)->text()};
}

using QtTranslationTest = AppTest;

TEST_F(QtTranslationTest, StandardButtonsAndTheFileChooserSpeakChinese) {
    ASSERT_TRUE(QFile::exists(qtTranslationFolder() + "/qtbase_zh_CN.qm")) << "qt6-translations-l10n is missing";
    const ButtonTexts texts = standardButtonTexts();
    EXPECT_EQ(texts.ok, QStringLiteral("确定"));
    EXPECT_EQ(texts.cancel, QStringLiteral("取消"));
    EXPECT_EQ(texts.yes, QStringLiteral("是(&Y)"));
    EXPECT_EQ(texts.no, QStringLiteral("否(&N)"));

    const std::unique_ptr<QFileDialog> chooser = makeWorkbookChooser(nullptr);
    QLabel* lookIn = chooser->findChild<QLabel*>("lookInLabel");
    ASSERT_NE(lookIn, nullptr);
    EXPECT_EQ(lookIn->text(), QStringLiteral("查找范围："));
}

TEST(QtTranslation, WithoutTheFileTheProgramStartsInQtsEnglish) {
    const fs::path empty = fs::temp_directory_path() / "sheetwise_no_translation";
    fs::create_directories(empty);
    AppServices services{std::make_shared<FakeDialogs>(), std::make_shared<FakeFileManager>(), {}, {qs(empty)}};
    auto app = NewExcelCompareApp(750, 900, services);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->myWindow->windowTitle(), QStringLiteral("Excel 对比"));
    EXPECT_EQ(standardButtonTexts().ok, QStringLiteral("OK"));
    app.reset();
    fs::remove_all(empty);
}

TEST(QtTranslation, TheFirstFolderThatHoldsTheFileWins) {
    const fs::path root = fs::temp_directory_path() / "sheetwise_translation_order";
    fs::remove_all(root);
    fs::create_directories(root / "beside" / "translations");
    fs::create_directories(root / "empty");
    fs::copy_file((qtTranslationFolder() + "/qtbase_zh_CN.qm").toStdString(),
                  root / "beside" / "translations" / "qtbase_zh_CN.qm");
    const QString beside = qs(root / "beside" / "translations");
    const QString empty = qs(root / "empty");
    const QString missing = qs(root / "missing");

    struct Case {
        QStringList dirs;
        QString loadedFrom;  // empty: nothing installed
    };
    const Case cases[] = {
        {{beside, qtTranslationFolder()}, beside},
        {{empty, qtTranslationFolder()}, qtTranslationFolder()},
        {{missing, empty}, {}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dirs.join(", ").toStdString());
        std::unique_ptr<QTranslator> translator = installQtTranslation(*QCoreApplication::instance(), c.dirs);
        if (c.loadedFrom.isEmpty()) {
            EXPECT_FALSE(translator);
            continue;
        }
        ASSERT_TRUE(translator);
        EXPECT_EQ(translator->filePath(), c.loadedFrom + "/qtbase_zh_CN.qm");
        EXPECT_EQ(standardButtonTexts().cancel, QStringLiteral("取消"));
    }
    // Nothing is left installed once the translators are gone.
    EXPECT_EQ(standardButtonTexts().cancel, QStringLiteral("Cancel"));

    // The program looks beside itself first, then in Qt's own folder.
    EXPECT_EQ(qtTranslationDirs(),
              (QStringList{QCoreApplication::applicationDirPath() + "/translations", qtTranslationFolder()}));
    fs::remove_all(root);
}

TEST(WorkbookChooser, OffersWorkbooksInAnyLetterCaseUnderAChineseFilterName) {
    const fs::path dir = fs::temp_directory_path() / "sheetwise_chooser";
    fs::remove_all(dir);
    fs::create_directories(dir / fs::path(u8"子目录"));
    const QDir folder(qs(dir));
    for (const char* name : {"旧.xlsx", "NEW.XLSX", "Mixed.Xlsx", "notes.txt", "book.xlsx.bak"})
        QFile(folder.filePath(QString::fromUtf8(name))).open(QIODevice::WriteOnly);

    const std::unique_ptr<QFileDialog> chooser = makeWorkbookChooser(nullptr);
    EXPECT_EQ(chooser->nameFilters(), QStringList{QStringLiteral("Excel 工作簿 (*.xlsx)")});
    chooser->setDirectory(qs(dir));
    chooser->show();
    auto* view = chooser->findChild<QListView*>("listView");
    ASSERT_NE(view, nullptr);
    const auto rows = [&] {
        QList<QModelIndex> indexes;
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
            indexes.append(view->model()->index(row, 0, view->rootIndex()));
        return indexes;
    };
    const auto shown = [&] {
        QSet<QString> names;
        for (const QModelIndex& index : rows()) names.insert(index.data().toString());
        return names;
    };
    // The folder is read in the background.
    const QSet<QString> expected{QStringLiteral("旧.xlsx"), "NEW.XLSX", "Mixed.Xlsx", QStringLiteral("子目录")};
    waitUntil([&] { return shown() == expected; }, 10000);
    EXPECT_EQ(shown(), expected);
    for (const QModelIndex& index : rows())
        EXPECT_TRUE(view->model()->flags(index) & Qt::ItemIsEnabled) << index.data().toString().toStdString();

    // An upper-case name can be picked in the list and chosen.
    for (const QModelIndex& index : rows())
        if (index.data().toString() == "NEW.XLSX")
            view->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    static_cast<QDialog*>(chooser.get())->accept();  // the file dialog's own check of the choice
    EXPECT_EQ(chooser->result(), QDialog::Accepted);
    EXPECT_EQ(chooser->selectedFiles(), QStringList{QDir::fromNativeSeparators(qs(dir / "NEW.XLSX"))});
    fs::remove_all(dir);
}

}  // namespace
}  // namespace sw::testing
