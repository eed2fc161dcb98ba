// Comparing password-protected workbooks: the diff workbook is saved encrypted
// with the log in a sheet of its own, no log text file is written, and nothing
// decrypted reaches the disk.

#include <gtest/gtest.h>


#include "compare/compare.h"
#include "compare/run.h"
#include "compare/run_control.h"
#include "test_support.h"
#include "xlsx/crypto/protected_workbook.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::ScratchDir;

fs::path encrypted(const std::string& name) { return fs::path(SHEETWISE_FIXTURES) / "read" / "encrypted" / name; }

const std::string kOldPassword = "Secret-123";
const std::string kNewPassword = "新密码";

CompareInputs inputsIn(const fs::path& dir, const fs::path& oldFile, const fs::path& newFile) {
    CompareInputs in;
    in.srcFile = oldFile.string();
    in.cmpFile = newFile.string();
    in.sheetPairs = {{"工资表", "工资表", "工资"}};
    in.highlightClr = "#FF0000";
    in.outExcelFile = (dir / "out" / "diff.xlsx").string();
    in.outLogFile = (dir / "out" / "diff.txt").string();
    fs::create_directories(dir / "out");
    return in;
}

std::vector<std::string> filesUnder(const fs::path& dir) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file()) files.push_back(entry.path().filename().string());
    return files;
}

// Column A of the log sheet, one text per line.
std::string logSheet(const xlsx::Workbook& workbook) {
    auto sheet = workbook.readSheet("差异日志");
    if (!sheet) return "error: " + sheet.message();
    std::string out;
    for (const auto row : sheet->rows) out += std::string(row.empty() ? "" : row[0]) + "\n";
    return out;
}

struct Case {
    std::string name;
    fs::path oldFile, newFile;
    std::optional<std::string> oldPassword, newPassword;
    std::string outputPassword, otherPassword;  // opens it / does not
};

TEST(ProtectedCompare, DiffIsEncryptedWithTheLogInsideAndNoTextFile) {
    // What the log text file holds for the same workbooks without passwords.
    std::string clearLog;
    {
        ScratchDir dir;
        const CompareInputs in = inputsIn(dir.path(), encrypted("plain.xlsx"), encrypted("plain_new.xlsx"));
        ASSERT_TRUE(CompareFlexibleSheetPairs(in, [](std::string_view) {}).ok());
        clearLog = readFile(in.outLogFile);
        ASSERT_EQ(clearLog, "\n=== 工资 ===\n[工资] C2: 12000 → 12500\n");
    }
    const std::vector<Case> cases{
        {"both protected", encrypted("agile_sha512_aes256.xlsx"), encrypted("agile_new_version.xlsx"), kOldPassword,
         kNewPassword, kNewPassword, kOldPassword},
        {"only the old one", encrypted("standard_aes128.xlsx"), encrypted("plain_new.xlsx"), kOldPassword,
         std::nullopt, kOldPassword, kNewPassword},
        {"only the new one", encrypted("plain.xlsx"), encrypted("agile_new_version.xlsx"), std::nullopt, kNewPassword,
         kNewPassword, kOldPassword},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        CompareInputs in = inputsIn(dir.path(), c.oldFile, c.newFile);
        in.srcPassword = c.oldPassword;
        in.cmpPassword = c.newPassword;
        std::string log;
        ASSERT_TRUE(CompareFlexibleSheetPairs(in, [&](std::string_view s) { log += s; }).ok()) << c.name << log;

        EXPECT_NE(log.find("输入工作簿设有密码：差异日志写入差异 Excel 文件的“差异日志”工作表，不另存 TXT 文件\n"),
                  std::string::npos)
            << c.name;
        EXPECT_EQ(filesUnder(dir.path()), std::vector<std::string>{"diff.xlsx"}) << c.name;
        EXPECT_TRUE(readFile(in.outExcelFile).starts_with("\xD0\xCF\x11\xE0")) << c.name << ": not a compound file";

        xlsx::WorkbookAccess access;
        EXPECT_FALSE(xlsx::openWorkbook(in.outExcelFile, c.otherPassword, access).ok()) << c.name;
        EXPECT_EQ(access.problem, xlsx::PasswordProblem::Wrong) << c.name;
        auto diff = xlsx::openWorkbook(in.outExcelFile, c.outputPassword, access);
        ASSERT_TRUE(diff.ok()) << c.name << ": " << diff.message();
        ASSERT_EQ(diff->sheets().size(), 2u) << c.name;
        EXPECT_EQ(diff->sheets()[0].name, "工资");
        EXPECT_EQ(diff->sheets()[1].name, "差异日志");
        EXPECT_EQ(logSheet(*diff), clearLog) << c.name;
        auto grid = diff->readSheet("工资");
        ASSERT_TRUE(grid.ok());
        EXPECT_EQ(grid->rows[1][2], "12500") << c.name;
    }
}

TEST(ProtectedCompare, RunLogNamesNoTextFileWhenTheOutputIsProtected) {
    ScratchDir dir;
    RunRequest request;
    request.srcFile = encrypted("agile_sha512_aes256.xlsx").string();
    request.cmpFile = encrypted("plain_new.xlsx").string();
    request.sheetPairs = {{"工资表", "工资表", "工资"}};
    request.outDir = dir.path().string();
    request.colorText = "#FF0000";
    request.srcPassword = kOldPassword;
    std::string log;
    const LogSink sink = [&](std::string_view s) { log += s; };
    const Clock clock = [] { return std::chrono::system_clock::now(); };
    const PrepareOutcome prepared = prepareRun(request, sink, clock);
    ASSERT_TRUE(prepared.run.has_value()) << prepared.errorMessage;
    const Status result = CompareFlexibleSheetPairs(prepared.run->inputs, sink);
    ASSERT_TRUE(result.ok()) << log;
    finishRun(*prepared.run, result, sink, clock);
    EXPECT_NE(log.find("Excel文件: " + prepared.run->inputs.outExcelFile + "\n====== ["), std::string::npos) << log;
    EXPECT_EQ(log.find("日志文件"), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(prepared.run->inputs.outLogFile));
}

// A run stopped in its second pair keeps the first one, protected like a whole run's output.
TEST(ProtectedCompare, ACancelledRunKeepsTheFinishedPairsEncrypted) {
    ScratchDir dir;
    CompareInputs in = inputsIn(dir.path(), encrypted("plain.xlsx"), encrypted("agile_new_version.xlsx"));
    in.cmpPassword = kNewPassword;
    in.sheetPairs = {{"工资表", "工资表", "第一组"}, {"工资表", "工资表", "第二组"}};
    RunControl* control = nullptr;
    RunControl watched([&](const RunProgress& p) {
        if (p.pair == 2) control->cancel();
    });
    control = &watched;
    in.control = control;
    std::string log;
    const LogSink sink = [&](std::string_view s) { log += s; };
    ASSERT_FALSE(CompareFlexibleSheetPairs(in, sink).ok());
    ASSERT_TRUE(watched.stopped());
    EXPECT_EQ(watched.report().finishedPairs, std::vector<std::string>{"第一组"});
    EXPECT_EQ(filesUnder(dir.path()), std::vector<std::string>{"diff.xlsx"});

    xlsx::WorkbookAccess access;
    auto diff = xlsx::openWorkbook(in.outExcelFile, kNewPassword, access);
    ASSERT_TRUE(diff.ok()) << diff.message();
    ASSERT_EQ(diff->sheets().size(), 2u);
    EXPECT_EQ(diff->sheets()[0].name, "第一组");
    EXPECT_EQ(diff->sheets()[1].name, "差异日志");

    log.clear();
    PreparedRun run;
    run.inputs = in;
    finishCancelledRun(run, watched.report(), sink);
    EXPECT_EQ(log.find("日志文件"), std::string::npos) << log;
}

TEST(ProtectedCompare, AMissingOrWrongPasswordStopsBeforeAnyOutput) {
    ScratchDir dir;
    for (const std::optional<std::string>& password : {std::optional<std::string>(), std::optional<std::string>("nope")}) {
        CompareInputs in = inputsIn(dir.path(), encrypted("agile_sha512_aes256.xlsx"), encrypted("plain_new.xlsx"));
        in.srcPassword = password;
        std::string log;
        const Status result = CompareFlexibleSheetPairs(in, [&](std::string_view s) { log += s; });
        ASSERT_FALSE(result.ok());
        EXPECT_TRUE(result.message().starts_with("打开源 Excel 出错: 无法读取“")) << result.message();
        EXPECT_TRUE(filesUnder(dir.path()).empty());
    }
}

}  // namespace
}  // namespace sw
