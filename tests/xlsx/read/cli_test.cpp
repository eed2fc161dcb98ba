// sheetwise-cli sheets / rows, run as a real process.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "package_builder.h"

namespace sw::xlsx {
namespace {

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

CliRun runCli(const std::string& arguments) {
    const std::string out = testing::temporaryPath("out.txt");
    const std::string err = testing::temporaryPath("err.txt");
    std::string command =
        "\"" SHEETWISE_BINARY_DIR "/sheetwise-cli\" " + arguments + " >\"" + out + "\" 2>\"" + err + "\"";
#ifdef _WIN32
    command = "\"" + command + "\"";  // cmd strips one pair of outer quotes
#endif
    CliRun run;
    run.status = std::system(command.c_str());
    run.out = slurp(out);
    run.err = slurp(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return run;
}

std::string quoted(const std::string& path) { return "\"" + path + "\""; }

TEST(Cli, SheetsAndRowsPrintJson) {
    const std::string path = testing::temporaryPath("cli.xlsx");
    ASSERT_TRUE(testing::writePackage(
        path, testing::workbookParts(
                  {R"(<sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>say "hi"\ &#9;tab</t></is></c>)"
                   R"(<c r="C1" t="inlineStr"><is><t>Grüße 東京 _x0001_</t></is></c></row>)"
                   R"(<row r="3"><c r="B3"><v>2.5</v></c></row></sheetData>)",
                   "<sheetData/>"})));
    const CliRun sheets = runCli("sheets " + quoted(path));
    EXPECT_EQ(sheets.status, 0) << sheets.err;
    EXPECT_EQ(sheets.out, "[\"Sheet1\",\"Sheet2\"]\n");

    const CliRun rows = runCli("rows " + quoted(path) + " sheet1");
    EXPECT_EQ(rows.status, 0) << rows.err;
    EXPECT_EQ(rows.out, "[[\"say \\\"hi\\\"\\\\ \\ttab\",\"\",\"Grüße 東京 \\u0001\"],[],[\"\",\"2.5\"]]\n");

    const CliRun empty = runCli("rows " + quoted(path) + " Sheet2");
    EXPECT_EQ(empty.status, 0) << empty.err;
    EXPECT_EQ(empty.out, "[]\n");
    std::filesystem::remove(path);
}

TEST(Cli, ErrorsGoToStandardErrorWithAFailureStatus) {
    const std::string path = testing::temporaryPath("cli.xlsx");
    ASSERT_TRUE(testing::writePackage(path, testing::workbookParts({"<sheetData/>"})));
    const std::string bad = std::string(SHEETWISE_FIXTURES) + "/read/public/bad/rw_cal_pass_protected.xlsx";
    const std::pair<std::string, std::string> cases[] = {
        {"sheets " + quoted(bad), "“" + bad + "”设有打开密码：请用 --password-file 或 SHEETWISE_PASSWORD 提供密码"},
        {"rows " + quoted(bad) + " Sheet1",
         "“" + bad + "”设有打开密码：请用 --password-file 或 SHEETWISE_PASSWORD 提供密码"},
        {"rows " + quoted(path) + " Nope", "无法读取“" + path + "”：工作簿里没有名为“Nope”的工作表"},
        {"sheets " + quoted(testing::temporaryPath("missing.xlsx")), "：文件不存在，请确认它没有被移动、改名或删除"},
    };
    for (const auto& [arguments, message] : cases) {
        const CliRun run = runCli(arguments);
        EXPECT_NE(run.status, 0) << arguments;
        EXPECT_TRUE(run.out.empty()) << arguments;
        EXPECT_NE(run.err.find(message), std::string::npos) << arguments << ": " << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace sw::xlsx
