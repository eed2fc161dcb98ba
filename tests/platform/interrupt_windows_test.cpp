// Ctrl+C in the console of sheetwise-cli compare: the console control handler
// stops the run with exit code 130 and "已取消", and no file is left.
//
// The Ctrl+C reaches the program as a key press in its console would: the program
// runs in a console of its own, and the test joins that console for the moment it
// sends CTRL_C_EVENT to every process there, keeping itself alive with a handler of
// its own. The shorter ways fail under Wine 8, where the tests run: from the console
// Wine gives a program whose standard handles are pipes (as under ctest),
// GenerateConsoleCtrlEvent fails with ERROR_INVALID_ACCESS, CTRL_C_EVENT and
// CTRL_BREAK_EVENT alike, to the whole console or to a new process group.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/files.h"
#include "run_program_windows.h"
#include "xlsx/write/workbook_writer.h"

namespace sw::testing {
namespace {

BOOL WINAPI keepRunning(DWORD event) { return event == CTRL_C_EVENT ? TRUE : FALSE; }

// The test's own Ctrl+C handling while it sends one: handled, so the test lives on.
class CtrlCIgnored {
public:
    CtrlCIgnored() { SetConsoleCtrlHandler(keepRunning, TRUE); }
    ~CtrlCIgnored() { SetConsoleCtrlHandler(keepRunning, FALSE); }
    CtrlCIgnored(const CtrlCIgnored&) = delete;
    CtrlCIgnored& operator=(const CtrlCIgnored&) = delete;
};

// Ctrl+C in the console of process `pid`; whether it was sent.
bool pressCtrlC(DWORD pid) {
    FreeConsole();
    const bool sent = AttachConsole(pid) && GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    FreeConsole();
    AttachConsole(ATTACH_PARENT_PROCESS);  // the console the test had, where there was one
    return sent;
}

void writeLargeWorkbook(const fs::path& path, const std::string& tag) {
    xlsx::WorkbookWriter writer;
    xlsx::WorksheetWriter* sheet = writer.sheet("Sheet1");
    for (int row = 1; row <= 100000; ++row)
        for (int col = 1; col <= 5; ++col) (void)sheet->setText(col, row, tag + std::to_string(row * 5 + col));
    ASSERT_TRUE(writer.save(platform::pathToUtf8(path)).ok());
}

TEST(CliInterruptTest, CompareStopsWithCode130AndLeavesNoFile) {
    const fs::path dir = fs::temp_directory_path() / "sheetwise_cli_interrupt";
    fs::remove_all(dir);
    fs::create_directories(dir / "out");
    writeLargeWorkbook(dir / "old.xlsx", "a");
    writeLargeWorkbook(dir / "new.xlsx", "b");
    const CtrlCIgnored test;

    StartedCli cli = startCli({"compare", "--old", platform::pathToUtf8(dir / "old.xlsx"), "--new",
                               platform::pathToUtf8(dir / "new.xlsx"), "--out", platform::pathToUtf8(dir / "out")},
                              dir, CREATE_NEW_CONSOLE);
    ASSERT_NE(cli.process.hProcess, nullptr) << GetLastError();
    // Interrupted once the comparison has begun, while it reads the sheets.
    const std::string outPath = platform::pathToUtf8(cli.outPath);
    for (int wait = 0; wait < 6000 && readBytes(outPath).find("正在对比") == std::string::npos; ++wait) Sleep(10);
    EXPECT_TRUE(pressCtrlC(cli.process.dwProcessId)) << GetLastError();
    const ProgramRun run = finishCli(cli);

    EXPECT_EQ(run.status, 130);
    EXPECT_EQ(run.err, "已取消\n");
    EXPECT_NE(run.out.find("\n已取消：已完成 0/1 组\n未写入任何文件\n"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::is_empty(dir / "out"));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace sw::testing
