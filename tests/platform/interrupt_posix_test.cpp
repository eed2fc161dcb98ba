// Ctrl+C while a catcher lives raises its flag and leaves the process running;
// afterwards the signal is handled as before. sheetwise-cli compare, interrupted.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>

#include "platform/interrupt.h"
#include "platform_test_support.h"
#include "xlsx/write/workbook_writer.h"

namespace sw::platform {
namespace {

TEST(InterruptCatcherTest, RaisesTheFlagAndRestoresThePreviousHandling) {
    struct sigaction before {};
    sigaction(SIGINT, nullptr, &before);
    std::atomic<bool> flag{false};
    {
        const InterruptCatcher catcher(flag);
        EXPECT_FALSE(flag.load());
        ASSERT_EQ(raise(SIGINT), 0);
        EXPECT_TRUE(flag.load());
    }
    struct sigaction after {};
    sigaction(SIGINT, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
}  // namespace sw::platform

namespace sw::testing {
namespace {

namespace fs = std::filesystem;

void writeLargeWorkbook(const fs::path& path, const std::string& tag) {
    xlsx::WorkbookWriter writer;
    xlsx::WorksheetWriter* sheet = writer.sheet("Sheet1");
    for (int row = 1; row <= 100000; ++row)
        for (int col = 1; col <= 5; ++col) (void)sheet->setText(col, row, tag + std::to_string(row * 5 + col));
    ASSERT_TRUE(writer.save(path.string()).ok());
}

// Ctrl+C in the middle of sheetwise-cli compare: exit code 130, "已取消", no file left.
TEST(CliInterruptTest, CompareStopsWithCode130AndLeavesNoFile) {
    const fs::path dir = fs::temp_directory_path() / "sheetwise_cli_interrupt";
    fs::remove_all(dir);
    fs::create_directories(dir / "out");
    writeLargeWorkbook(dir / "old.xlsx", "a");
    writeLargeWorkbook(dir / "new.xlsx", "b");
    const fs::path out = dir / "stdout.txt";
    const fs::path err = dir / "stderr.txt";

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::freopen(out.c_str(), "w", stdout);
        std::freopen(err.c_str(), "w", stderr);
        execl(SHEETWISE_BINARY_DIR "/sheetwise-cli", "sheetwise-cli", "compare", "--old", (dir / "old.xlsx").c_str(),
              "--new", (dir / "new.xlsx").c_str(), "--out", (dir / "out").c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Interrupted once the comparison has begun, while it reads the sheets.
    for (int wait = 0; wait < 6000 && readBytes(out.string()).find("正在对比") == std::string::npos; ++wait)
        usleep(10000);
    kill(child, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    EXPECT_EQ(readBytes(err.string()), "已取消\n");
    const std::string log = readBytes(out.string());
    EXPECT_NE(log.find("\n已取消：已完成 0/1 组\n未写入任何文件\n"), std::string::npos) << log;
    EXPECT_TRUE(fs::is_empty(dir / "out"));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace sw::testing
