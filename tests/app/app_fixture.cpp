#include "app_fixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QThread>
#include <random>

#include "settings_store.h"

namespace sw::testing {

ChooserAnswer FakeDialogs::next(std::deque<ChooserAnswer>& answers) {
    if (answers.empty()) return std::optional<std::string>{};
    ChooserAnswer answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

// Absolute, with the system's separators, as the window shows every path.
std::string fixture(const std::string& name) {
    return utf8Path(std::filesystem::absolute(std::filesystem::path(SHEETWISE_FIXTURES) / "app" / name).make_preferred());
}

ChooserAnswer chosen(const std::string& path) { return std::optional<std::string>{path}; }

bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

void leftClick(QWidget* widget) {
    const QPointF local = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(local);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent event(type, local, global, Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    }
}

void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, c.isLetter() ? int(c.toUpper().unicode()) : int(c.unicode()), Qt::NoModifier,
                            QString(c));
            QCoreApplication::sendEvent(widget, &event);
        }
    }
}

void AppTest::SetUp() {
    tempDir = std::filesystem::temp_directory_path() /
              ("sheetwise_app_test_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(tempDir);
    // Every test starts without remembered choices and never touches the user's.
    useScratchSettings(tempDir);
    app = NewExcelCompareApp(750, 900, AppServices{dialogs, files, {}, {}});
}

void AppTest::TearDown() {
    app.reset();
    settle();
    std::error_code ignored;
    std::filesystem::remove_all(tempDir, ignored);
}

void AppTest::click(const char* buttonName) {
    QPushButton* button = find<QPushButton>(buttonName);
    ASSERT_NE(button, nullptr);
    button->click();
    settle();
}

void AppTest::upload(const char* buttonName, const std::string& path) {
    dialogs->workbookAnswers.push_back(chosen(path));
    click(buttonName);
}

void AppTest::settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

std::string AppTest::logText() const { return app->logRich->toPlainText().toStdString(); }

}  // namespace sw::testing
