// sheetwise-cli with password-protected workbooks, run as a process: passwords
// from a file, from standard input and from the environment, never from the
// argument list; a missing or wrong one stops with status 2 and nothing on
// standard output.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "test_support.h"

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace sw {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::ChildEnvironment;
using testing::ScratchDir;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

std::string quoted(const std::string& arg) { return "\"" + arg + "\""; }
std::string encrypted(const std::string& name) {
    return (fs::path(SHEETWISE_FIXTURES) / "read" / "encrypted" / name).string();
}


Outcome runCli(const ScratchDir& dir, const std::vector<std::string>& args, const std::string& input = "") {
    std::string command = quoted(SHEETWISE_BINARY_DIR "/sheetwise-cli");
    for (const std::string& arg : args) command += " " + quoted(arg);
    const fs::path in = dir / "stdin.txt";
    std::ofstream(in, std::ios::binary) << input;
    const fs::path out = dir / "stdout.txt";
    const fs::path err = dir / "stderr.txt";
    command += " < " + quoted(in.string()) + " > " + quoted(out.string()) + " 2> " + quoted(err.string());
#ifdef _WIN32
    command = "\"" + command + "\"";  // cmd strips one pair of outer quotes
#endif
    Outcome outcome;
    const int status = std::system(command.c_str());
#ifdef _WIN32
    outcome.status = status;
#else
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    outcome.out = readFile(out);
    outcome.err = readFile(err);
    return outcome;
}

const std::string kSheets = "[\"工资表\",\"说明\"]\n";

TEST(ProtectedCli, SheetsAndRowsTakeThePasswordFromEachSource) {
    ScratchDir dir;
    const std::string file = (dir / "password.txt").string();
    std::ofstream(file, std::ios::binary) << "\xEF\xBB\xBF" "工资密码2024\r\nsecond line ignored\r\n";
    const std::string chinese = encrypted("agile_chinese_password.xlsx");
    struct Case {
        std::string name;
        std::vector<std::string> args;
        std::string input;
        std::vector<std::pair<std::string, std::string>> environment;
        std::string out;
    };
    const std::vector<Case> cases{
        {"file with BOM and CRLF", {"sheets", "--password-file", file, chinese}, "", {}, kSheets},
        // The arguments stay ASCII: the test's shell hands them over in the ANSI code page on Windows.
        {"standard input", {"sheets", "--password-file", "-", chinese}, "工资密码2024\n", {}, kSheets},
        {"environment", {"sheets", chinese}, "", {{"SHEETWISE_PASSWORD", "工资密码2024"}}, kSheets},
        {"the file wins over the environment", {"sheets", "--password-file", file, chinese}, "",
         {{"SHEETWISE_PASSWORD", "wrong"}}, kSheets},
        {"default password needs none", {"sheets", encrypted("default_password.xlsx")}, "", {}, kSheets},
        {"plain workbook ignores one", {"sheets", encrypted("plain.xlsx")}, "", {{"SHEETWISE_PASSWORD", "x"}}, kSheets},
    };
    for (const Case& c : cases) {
        ChildEnvironment environment(c.environment);
        const Outcome run = runCli(dir, c.args, c.input);
        EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
        EXPECT_EQ(run.out, c.out) << c.name;
    }
}

TEST(ProtectedCli, MissingOrWrongPasswordsStopWithStatusTwo) {
    ScratchDir dir;
    const std::string agile = encrypted("agile_sha512_aes256.xlsx");
    const std::string plain = encrypted("plain_new.xlsx");
    const std::string wrongFile = (dir / "wrong.txt").string();
    std::ofstream(wrongFile) << "Secret-12\n";
    struct Case {
        std::string name;
        std::vector<std::string> args;
        std::vector<std::pair<std::string, std::string>> environment;
        std::string err;
    };
    const std::vector<Case> cases{
        {"sheets, none", {"sheets", agile}, {},
         "“" + agile + "”设有打开密码：请用 --password-file 或 SHEETWISE_PASSWORD 提供密码\n"},
        {"rows, wrong", {"rows", "--password-file", wrongFile, agile, "工资表"}, {}, "“" + agile + "”的密码不正确\n"},
        {"compare, old none", {"compare", "--old", agile, "--new", plain, "--out", dir.path().string()}, {},
         "“" + agile + "”设有打开密码：请用 --old-password-file 或 SHEETWISE_OLD_PASSWORD 提供密码\n"},
        {"compare, new none", {"compare", "--old", plain, "--new", agile, "--out", dir.path().string()},
         {{"SHEETWISE_OLD_PASSWORD", "unused"}},
         "“" + agile + "”设有打开密码：请用 --new-password-file 或 SHEETWISE_NEW_PASSWORD 提供密码\n"},
        {"compare, new wrong", {"compare", "--old", plain, "--new", agile, "--out", dir.path().string()},
         {{"SHEETWISE_NEW_PASSWORD", "secret-123"}}, "“" + agile + "”的密码不正确\n"},
        {"compare, both from standard input",
         {"compare", "--old", agile, "--new", agile, "--old-password-file", "-", "--new-password-file", "-"}, {},
         "只有一个密码可以从标准输入读取（--old-password-file - 与 --new-password-file - 不能同时使用）\n"},
        {"unreadable password file", {"sheets", "--password-file", (dir / "none.txt").string(), agile}, {},
         "无法读取密码文件“" + (dir / "none.txt").string() + "”（--password-file）\n"},
    };
    for (const Case& c : cases) {
        ChildEnvironment environment(c.environment);
        const Outcome run = runCli(dir, c.args);
        EXPECT_EQ(run.status, 2) << c.name;
        EXPECT_EQ(run.out, "") << c.name;
        EXPECT_EQ(run.err, c.err) << c.name;
    }
    // Nothing was written for the refused comparisons.
    for (const auto& entry : fs::directory_iterator(dir.path())) EXPECT_FALSE(entry.is_directory()) << entry.path();
}

TEST(ProtectedCli, CompareWritesOnlyTheEncryptedDiff) {
    ScratchDir dir;
    const std::string newPassword = (dir / "new.txt").string();
    std::ofstream(newPassword) << "新密码\n";
    // The child's temporary folder (TMPDIR on Linux, TMP and TEMP on Windows) must stay empty.
    const fs::path temp = dir / "temp";
    fs::create_directories(temp);
    ChildEnvironment environment(std::vector<std::pair<std::string, std::string>>{
        {"SHEETWISE_OLD_PASSWORD", "Secret-123"}, {"TMPDIR", temp.string()}, {"TMP", temp.string()},
        {"TEMP", temp.string()}});
    const fs::path out = dir / "out";
    const Outcome run = runCli(dir, {"compare", "--old", encrypted("agile_sha512_aes256.xlsx"), "--new",
                                     encrypted("agile_new_version.xlsx"), "--new-password-file", newPassword, "--out",
                                     out.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("输入工作簿设有密码：差异日志写入差异 Excel 文件的“差异日志”工作表，不另存 TXT 文件\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("日志文件"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("新密码"), std::string::npos) << "the password is never logged";
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(out))
        if (entry.is_regular_file()) files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].extension(), ".xlsx");
    EXPECT_TRUE(readFile(files[0]).starts_with("\xD0\xCF\x11\xE0"));
    EXPECT_TRUE(fs::is_empty(temp)) << "nothing decrypted goes to the temporary folder";
}

}  // namespace
}  // namespace sw
