// Renders the main window with a comparison prepared (the two sample workbooks,
// two pairs) into a PNG, offscreen: `app_screenshot OUT.png [PROGRESS.png]`; the
// second picture is the progress dialog of a run comparing the second pair. The samples are
// chosen from copies in $HOME/报表, so that the picture shows no build machine's
// paths; the README's picture is made with HOME=/home/user.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>

#include "app/app.h"
#include "app/busy_indicator.h"
#include "ui/sheet_widgets.h"

namespace {

// Answers the two workbook choosers with the given workbooks.
class ScriptedDialogs final : public sw::Dialogs {
public:
    std::vector<std::string> workbooks;
    sw::ChooserAnswer chooseWorkbook(QWidget*) override {
        std::string next = workbooks.front();
        workbooks.erase(workbooks.begin());
        return std::optional<std::string>{next};
    }
    sw::ChooserAnswer chooseFolder(QWidget*) override { return std::optional<std::string>{}; }
    void showError(QWidget*, const std::string& message) override { std::fprintf(stderr, "%s\n", message.c_str()); }
    bool confirm(QWidget*, const QString&, const QString&) override { return false; }
    void openModal(QDialog*) override {}
};

// Copies of the sample workbooks in a folder, removed again with every folder made for them.
class SampleCopies {
public:
    explicit SampleCopies(const QString& folder) {
        for (QString dir = folder; !QDir(dir).exists(); dir = QFileInfo(dir).path()) made_.append(dir);
        QDir().mkpath(folder);
        for (const char* name : {"费用报销_旧.xlsx", "费用报销_新.xlsx"}) {
            const QString copy = folder + "/" + QString::fromUtf8(name);
            QFile::copy(QString::fromUtf8(SHEETWISE_SAMPLES "/") + QString::fromUtf8(name), copy);
            files_.append(copy);
        }
    }
    ~SampleCopies() {
        for (const QString& file : files_) QFile::remove(file);
        for (const QString& dir : made_) QDir().rmdir(dir);
    }
    std::string path(int i) const { return files_[i].toStdString(); }

private:
    QStringList made_;  // deepest first
    QStringList files_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: app_screenshot OUT.png [PROGRESS.png]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication qt(qtArgc, argv);
    // The pictures show the start state, whatever choices this machine remembers.
    const QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    const QString folder = QDir::homePath() + QStringLiteral("/报表");
    const SampleCopies samples(folder);
    auto dialogs = std::make_shared<ScriptedDialogs>();
    dialogs->workbooks = {samples.path(0), samples.path(1)};

    auto app = sw::NewExcelCompareApp(750, 900, sw::AppServices{dialogs, nullptr, {}, {}});
    app->outDir = (folder + QStringLiteral("/对比结果")).toStdString();
    app->outDirEntry->setPlainText(QString::fromStdString(app->outDir));
    app->myWindow->show();
    app->srcUploadFunc();
    app->cmpUploadFunc();
    app->currentSrcSheetSelect->selectName("汇总");
    app->currentCmpSheetSelect->selectName("汇总");
    app->addSheetPair();
    // Scroll bars show or hide in queued calls after the layout settles.
    for (int round = 0; round < 3; ++round) QApplication::processEvents();
    if (!app->myWindow->grab().save(QString::fromLocal8Bit(argv[1]))) return 1;
    if (argc == 2) return 0;

    sw::BusyIndicator progress(app->myWindow, {});
    const sw::SheetPair& pair = app->sheetPairs.back();
    progress.showProgress(sw::RunProgress{2, 2, pair.DisplayName, sw::RunStage::Comparing, 0.62});
    progress.show();
    for (int round = 0; round < 3; ++round) QApplication::processEvents();
    return progress.grab().save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
