#include "app_fixture.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTest>
#include <random>

namespace sw::testing {

ChooserAnswer FakeDialogs::next(std::deque<ChooserAnswer>& answers) {
    if (answers.empty()) return std::optional<std::string>{};
    ChooserAnswer answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

std::string fixture(const std::string& name) { return std::string(SHEETWISE_FIXTURES) + "/app/" + name; }

ChooserAnswer chosen(const std::string& path) { return std::optional<std::string>{path}; }

void AppTest::SetUp() {
    tempDir = std::filesystem::temp_directory_path() /
              ("sheetwise_app_test_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(tempDir);
    // Every test starts without remembered choices and never touches the user's.
    const QString config = QString::fromStdU16String((tempDir / "config").u16string());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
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
