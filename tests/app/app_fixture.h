#pragma once
// A real application record with its dialogs, file manager and clock replaced
// by recorders, and helpers to find the window's widgets.

#include <QDialog>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <deque>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/dialogs.h"
#include "platform/file_manager.h"

namespace sw::testing {

// A path as the UTF-8 text the record holds.
inline std::string utf8Path(const std::filesystem::path& path) {
    const auto utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

class FakeDialogs final : public Dialogs {
public:
    std::deque<ChooserAnswer> workbookAnswers;  // answered in order; cancel when empty
    std::deque<ChooserAnswer> folderAnswers;
    std::vector<std::string> errors;
    std::vector<std::pair<QString, QString>> confirmations;
    bool confirmAnswer = false;
    std::vector<QPointer<QDialog>> opened;

    ChooserAnswer chooseWorkbook(QWidget*) override { return next(workbookAnswers); }
    std::deque<std::optional<std::string>> passwordAnswers;  // answered in order; cancel when empty
    std::vector<QString> passwordPrompts;
    std::optional<std::string> askPassword(QWidget*, const QString& prompt) override {
        passwordPrompts.push_back(prompt);
        if (passwordAnswers.empty()) return std::nullopt;
        std::optional<std::string> answer = std::move(passwordAnswers.front());
        passwordAnswers.pop_front();
        return answer;
    }
    ChooserAnswer chooseFolder(QWidget*) override { return next(folderAnswers); }
    void showError(QWidget*, const std::string& message) override { errors.push_back(message); }
    bool confirm(QWidget*, const QString& title, const QString& message) override {
        confirmations.emplace_back(title, message);
        return confirmAnswer;
    }
    void openModal(QDialog* dialog) override { opened.emplace_back(dialog); }

private:
    static ChooserAnswer next(std::deque<ChooserAnswer>& answers);
};

struct LaunchCall {
    std::string kind;  // "openFile" or "showInFolder"
    std::string path;
    bool operator==(const LaunchCall&) const = default;
};

class FakeFileManager final : public platform::FileManager {
public:
    std::vector<LaunchCall> calls;
    void openFile(const std::string& path) override { calls.push_back({"openFile", path}); }
    void showInFolder(const std::string& path) override { calls.push_back({"showInFolder", path}); }
};

std::string fixture(const std::string& name);
ChooserAnswer chosen(const std::string& path);

// Input as the window system would deliver it, without Qt's test library (the
// Windows build of Qt here has none).
// Runs the event loop until `done` holds or `timeoutMs` passed; whether it holds.
bool waitUntil(const std::function<bool()>& done, int timeoutMs);
// A press and a release of the left button in the middle of the widget.
void leftClick(QWidget* widget);
// Each character typed into the focused widget as a key press and release.
void typeText(QWidget* widget, const QString& text);

class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The widget of the current window content with that object name.
    template <class W>
    W* find(const char* name) const {
        W* widget = app->myWindow->findChild<W*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void click(const char* buttonName);
    // Chooses a workbook for the old or new side through the upload button.
    void upload(const char* buttonName, const std::string& path);
    // Lets deferred deletions and queued messages run.
    void settle();
    std::string logText() const;

    std::shared_ptr<FakeDialogs> dialogs = std::make_shared<FakeDialogs>();
    std::shared_ptr<FakeFileManager> files = std::make_shared<FakeFileManager>();
    std::unique_ptr<ExcelCompareApp> app;
    std::filesystem::path tempDir;
};

}  // namespace sw::testing
