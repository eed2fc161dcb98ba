// Windows: the window shows every path as Windows writes it, drive letter and
// backslashes, whatever form Qt hands it over in: the file areas, the output
// directory, the log and the result dialog. And sheetwise.exe takes the workbooks
// named on its command line from a Chinese folder with a blank in its name.
#include <windows.h>

#include <QCoreApplication>
#include <QDialog>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QUrl>
#include <cctype>
#include <cstdio>

#include "app_fixture.h"
#include "platform/file_manager.h"
#include "platform/files.h"
#include "platform/utf16_windows.h"
#include "utils/ui_utils.h"

namespace sw::testing {
namespace {

namespace fs = std::filesystem;

// "C:\…" with no forward slash anywhere.
bool isWindowsPath(const std::string& path) {
    return path.size() > 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' && path[2] == '\\' &&
           path.find('/') == std::string::npos;
}

std::string readFile(const fs::path& path) {
    std::string bytes;
    if (FILE* file = _wfopen(path.c_str(), L"rb")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
        std::fclose(file);
    }
    return bytes;
}

class WindowsPathsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        folder = tempDir / fs::path(u8"报表 2024");
        fs::create_directories(folder);
        fs::copy_file(fixture("rw_poi_SimpleWithComments.xlsx"), folder / "old.xlsx");
        fs::copy_file(fixture("rw_poi_reordered_sheets.xlsx"), folder / "new.xlsx");
        app->myWindow->show();
        settle();
    }

    // A drop on a side's file area, the file named as Qt names local files: with "/".
    void dropOn(QWidget* area, const fs::path& file) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdU16String(file.generic_u16string()))});
        const QPoint at = area->mapTo(app->myWindow, area->rect().center());
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(app->myWindow, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(app->myWindow, &drop);
        settle();
    }

    fs::path folder;
};

TEST_F(WindowsPathsTest, EveryPathShownHasBackslashes) {
    EXPECT_TRUE(isWindowsPath(app->outDirEntry->toPlainText().toStdString()))
        << app->outDirEntry->toPlainText().toStdString();  // the working directory at the start

    dropOn(app->srcEntryBox, folder / "old.xlsx");
    dropOn(app->cmpEntryBox, folder / "new.xlsx");
    const std::string oldPath = utf8Path(folder / "old.xlsx");
    ASSERT_TRUE(isWindowsPath(oldPath)) << oldPath;
    EXPECT_EQ(app->srcEntry->toPlainText().toStdString(), oldPath);
    EXPECT_EQ(app->cmpEntry->toPlainText().toStdString(), utf8Path(folder / "new.xlsx"));

    // The folder chooser's answer as Qt gives it, taken as the program's chooser takes it.
    const QString qtFolder = QString::fromStdU16String((folder / "out").generic_u16string());
    fs::create_directories(folder / "out");
    dialogs->folderAnswers.push_back(chosen(utils::PathFromQt(qtFolder)));
    click("outDirBtn");
    EXPECT_EQ(app->outDirEntry->toPlainText().toStdString(), utf8Path(folder / "out"));

    click("compareBtn");
    ASSERT_TRUE(waitUntil([this] { return !app->runInProgress(); }, 60000));
    settle();
    ASSERT_TRUE(dialogs->errors.empty()) << dialogs->errors.front();
    for (const std::string& path : {app->outExcelFile, app->outLogFile}) {
        EXPECT_TRUE(isWindowsPath(path)) << path;
        EXPECT_EQ(path.rfind(utf8Path(folder / "out") + "\\", 0), 0u) << path;
    }
    const std::string log = logText();
    EXPECT_NE(log.find("Excel文件: " + app->outExcelFile + "\n"), std::string::npos) << log;
    EXPECT_NE(log.find("日志文件: " + app->outLogFile + "\n"), std::string::npos) << log;
    ASSERT_EQ(dialogs->opened.size(), 1u);
    const auto links = dialogs->opened[0]->findChildren<QLabel*>("pathLink");
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(links[0]->text().toStdString(), app->outExcelFile);
    EXPECT_EQ(links[1]->text().toStdString(), app->outLogFile);
}

BOOL CALLBACK closeWindowsOf(HWND window, LPARAM processId) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == static_cast<DWORD>(processId) && IsWindowVisible(window)) PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
}

// sheetwise.exe "…\报表 2024\old.xlsx" "…\报表 2024\new.xlsx": both taken, as the log
// line of the default pair shows (a path that did not arrive whole would have been
// refused with a message box instead); then its window is closed as a user would.
TEST_F(WindowsPathsTest, TakesChinesePathsWithBlanksFromItsCommandLine) {
    const fs::path program = fs::path(SHEETWISE_BINARY_DIR) / "sheetwise.exe";
    std::string line = platform::quoteWindowsArgument(utf8Path(program.lexically_normal()));
    for (const char* name : {"old.xlsx", "new.xlsx"})
        line += ' ' + platform::quoteWindowsArgument(utf8Path(folder / name));
    std::wstring wideLine = platform::wideFromUtf8(line);

    const fs::path outPath = tempDir / "stdout.bin";
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE out = CreateFileW(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = out;
    PROCESS_INFORMATION process{};
    const bool started =
        CreateProcessW(nullptr, wideLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    CloseHandle(out);
    ASSERT_TRUE(started) << GetLastError();

    const std::string expected = "自动添加默认对比组: 【新】Sheet4 << 【旧】Sheet1\n";
    const bool taken = waitUntil([&] { return readFile(outPath).find(expected) != std::string::npos; }, 60000);
    // The log line can come before the window shows: asked again until it goes.
    const bool closed = waitUntil([&] {
        EnumWindows(closeWindowsOf, static_cast<LPARAM>(process.dwProcessId));
        return WaitForSingleObject(process.hProcess, 200) == WAIT_OBJECT_0;
    }, 30000);
    if (!closed) TerminateProcess(process.hProcess, 1);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);

    EXPECT_TRUE(taken) << readFile(outPath);
    EXPECT_TRUE(closed);
    EXPECT_EQ(code, 0u);
}

}  // namespace
}  // namespace sw::testing
