#include "app/app.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QIcon>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTranslator>
#include <filesystem>
#include <system_error>

#include "app/busy_indicator.h"
#include "app/file_drop.h"
#include "app/preferences.h"
#include "app/qt_translation.h"
#include "platform/console.h"
#include "platform/file_manager.h"
#include "platform/files.h"
#include "ui/theme.h"

namespace sw {

namespace {

constexpr char kAppId[] = "io.github.sheetwise";

std::string workingDirectory() {
    std::error_code error;
    const std::filesystem::path dir = std::filesystem::current_path(error);
    if (error) return ".";
    return platform::pathToUtf8(dir);
}

QPlainTextEdit* makeLogBox() {
    auto* box = new QPlainTextEdit;
    box->setObjectName("logRich");
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    box->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Read-only rather than disabled, so the log can still be scrolled and
    // clicked; its text takes the disabled colour to show it cannot be edited.
    box->setReadOnly(true);
    QPalette palette = box->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::Text, palette.color(QPalette::Disabled, QPalette::Text));
    box->setPalette(palette);
    return box;
}

// Holds a close of the window back while a run goes on; the run's end closes it.
class CloseDuringRun final : public QObject {
public:
    explicit CloseDuringRun(ExcelCompareApp& app) : QObject(app.myWindow), app_(app) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Close || !app_.holdCloseForRun()) return false;
        event->ignore();
        return true;
    }

private:
    ExcelCompareApp& app_;
};

}  // namespace

ExcelCompareApp::ExcelCompareApp(AppServices services) : services_(std::move(services)) {
    if (!services_.dialogs) services_.dialogs = makeQtDialogs();
    if (!services_.fileManager)
        services_.fileManager = std::shared_ptr<platform::FileManager>(&platform::desktopFileManager(),
                                                                        [](platform::FileManager*) {});
    if (!services_.clock) services_.clock = [] { return std::chrono::system_clock::now(); };
}

ExcelCompareApp::~ExcelCompareApp() {
    // The comparison may still be writing when the program ends mid-run.
    if (worker_.joinable()) worker_.join();
    delete myWindow;
}

std::unique_ptr<ExcelCompareApp> NewExcelCompareApp(float w, float h, AppServices services) {
    const std::string currentDir = workingDirectory();

    std::unique_ptr<ExcelCompareApp> app(new ExcelCompareApp(std::move(services)));
    if (!QApplication::instance()) app->ownedApp_ = std::make_unique<QApplication>(app->qtArgc_, app->qtArgv_);
    app->myApp = qApp;
    const QStringList& translationDirs = app->services_.translationDirs;
    app->qtTranslator_ =
        installQtTranslation(*app->myApp, translationDirs.isEmpty() ? qtTranslationDirs() : translationDirs);
    QApplication::setApplicationName("Sheetwise");
    QApplication::setOrganizationDomain("sheetwise.github.io");
    QGuiApplication::setDesktopFileName(kAppId);
    QIcon icon;
    for (const QFileInfo& file : QDir(QStringLiteral(":/icon")).entryInfoList(QDir::Files)) {
        icon.addFile(file.filePath());
    }
    QApplication::setWindowIcon(icon);
    applyDarkTheme(*app->myApp);

    app->highlightClr = "#FF0000";
    app->outDir = currentDir;

    app->myWindow = new QMainWindow;
    app->myWindow->setWindowTitle(QStringLiteral("Excel 对比"));
    app->myWindow->resize(qRound(w + 40), qRound(h));
    app->myWindow->installEventFilter(new CloseDuringRun(*app));
    app->logRich = makeLogBox();
    app->initUI();
    rememberChoices(*app);
    acceptFileDrops(*app);
    return app;
}

void ExcelCompareApp::initUI() {
    initUIComponents();
    rebuildContent();
}

void ExcelCompareApp::Run() {
    myWindow->show();
    QApplication::exec();
}

void ExcelCompareApp::appendLog(std::string_view text) {
    platform::writeStdout(text);
    appendToLogBox(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

void ExcelCompareApp::appendToLogBox(const QString& text) {
    if (text.isEmpty()) return;
    // A cursor of its own writes at the end; the view's cursor and scroll
    // position stay where the user left them.
    QScrollBar* vertical = logRich->verticalScrollBar();
    QScrollBar* horizontal = logRich->horizontalScrollBar();
    const int top = vertical->value();
    const int left = horizontal->value();
    QTextCursor view = logRich->textCursor();
    const int anchor = view.anchor();
    const int position = view.position();

    QTextCursor end(logRich->document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);

    // A view cursor standing at the end would have been pushed along.
    if (logRich->textCursor().position() != position || logRich->textCursor().anchor() != anchor) {
        view.setPosition(anchor);
        view.setPosition(position, QTextCursor::KeepAnchor);
        logRich->setTextCursor(view);
    }
    vertical->setValue(top);
    horizontal->setValue(left);
}

}  // namespace sw
