// Windows only: what the system refuses that others allow (a file held open
// without sharing cannot be replaced, names may not hold "|"), and the code page.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "compare/run.h"
#include "platform_test_support.h"
#include "xlsx/write/workbook_writer.h"

namespace sw::testing {
namespace {

std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(platform::pathToUtf8(entry.path().filename()));
    return names;
}

TEST(WindowsFiles, SaveOverAFileHeldOpenFailsAndKeepsTheOldFile) {
    ChineseScratchDir dir;
    const std::string target = dir.utf8() + "\\结果.xlsx";
    writeBytes(target, "the file another program holds");
    HANDLE held = CreateFileW(platform::pathFromUtf8(target).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    xlsx::WorkbookWriter writer;
    const Status saved = writer.save(target);
    CloseHandle(held);
    EXPECT_FALSE(saved.ok());
    EXPECT_NE(saved.message().find(target), std::string::npos) << saved.message();
    EXPECT_EQ(readBytes(target), "the file another program holds");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"结果.xlsx"});  // no temporary file left
}

TEST(WindowsFiles, AnOutputFolderThatCannotBeMadeEndsTheRunWithItsError) {
    ChineseScratchDir dir;
    RunRequest request;
    request.srcFile = fixture("compare/basic_old.xlsx");
    request.cmpFile = fixture("compare/basic_new.xlsx");
    request.sheetPairs = {{"Data", "Data", "【新】Data << 【旧】Data"}};
    request.outDir = dir.utf8() + "\\输出|目录";
    request.colorText = "#FF0000";
    std::string log;
    const PrepareOutcome outcome = prepareRun(
        request, [&log](std::string_view text) { log += text; },
        [] { return std::chrono::system_clock::now(); });
    EXPECT_FALSE(outcome.run.has_value());
    EXPECT_FALSE(outcome.errorMessage.empty());
    EXPECT_TRUE(namesIn(dir.path()).empty());
}

// The test command runs these tests under two ANSI code pages; this one fails when
// the system did not switch to the page asked for, so the other tests prove nothing.
TEST(WindowsCodePage, IsTheOneTheTestRunAskedFor) {
    const char* expected = std::getenv("SHEETWISE_EXPECT_ANSI_CODE_PAGE");
    if (expected == nullptr) GTEST_SKIP() << "no code page asked for";
    EXPECT_EQ(std::to_string(GetACP()), expected);
}

}  // namespace
}  // namespace sw::testing
