// Workbooks in a folder whose name no ANSI code page of a Western system holds
// ("报表 2024"), named through every separator the system takes, read, compared and
// saved by sheetwise-cli and by the libraries. On Windows the paths also carry a
// drive letter (the temporary folder's).

#include <gtest/gtest.h>

#include <regex>

#include "compare/run.h"
#include "platform_test_support.h"
#include "xlsx/read/workbook.h"
#include "xlsx/write/workbook_writer.h"

namespace sw::testing {
namespace {

std::string maskTimes(const std::string& log) {
    static const std::regex stamp(R"(\[\d{4}\.\d\d\.\d\d \d\d:\d\d:\d\d\])");
    return std::regex_replace(log, stamp, "[T]");
}

// The files of the one run directory under `outDir`, as UTF-8 paths with the
// system's separator (as the run writes them): log file first.
std::vector<std::string> runFiles(const std::string& outDir) {
    std::vector<std::string> files;
    for (const auto& runDir : fs::directory_iterator(platform::pathFromUtf8(outDir)))
        for (const auto& file : fs::directory_iterator(runDir.path()))
            files.push_back(platform::pathToUtf8(fs::path(file.path()).make_preferred()));
    std::sort(files.begin(), files.end());
    return files;
}

class ChineseFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The pipes' files live outside the folder under test.
        fs::create_directories(dir.path().parent_path() / "io");
        writeBytes(dir.utf8() + "/旧 版.xlsx", readBytes(fixture("compare/basic_old.xlsx")));
        writeBytes(dir.utf8() + "/新 版.xlsx", readBytes(fixture("compare/basic_new.xlsx")));
    }
    ProgramRun cli(const std::vector<std::string>& arguments) {
        return runCli(arguments, dir.path().parent_path() / "io");
    }

    ChineseScratchDir dir;
};

TEST_F(ChineseFolder, CliListsSheetsAndRowsThroughEverySeparator) {
    for (char separator : separators()) {
        SCOPED_TRACE(std::string("separator ") + separator);
        const std::string oldFile = withSeparator(dir.utf8() + "/旧 版.xlsx", separator);
        const ProgramRun sheets = cli({"sheets", oldFile});
        EXPECT_EQ(sheets.status, 0) << sheets.err;
        EXPECT_EQ(sheets.out, "[\"Data\",\"Empty\",\"Fmt\"]\n");
        EXPECT_EQ(sheets.err, "");

        // The same bytes as for the fixture under its plain name.
        const ProgramRun rows = cli({"rows", oldFile, "data"});
        EXPECT_EQ(rows.status, 0) << rows.err;
        const ProgramRun plain = cli({"rows", fixture("compare/basic_old.xlsx"), "data"});
        EXPECT_EQ(rows.out.rfind("[[\"same\",\"old B1\",\"gone\"],[\"1.0\",", 0), 0u) << rows.out;
        EXPECT_EQ(rows.out, plain.out);
        EXPECT_EQ(rows.out.find('\r'), std::string::npos);
    }
}

TEST_F(ChineseFolder, CliComparesIntoAChineseOutputFolderWithLfOnlyOutput) {
    for (char separator : separators()) {
        SCOPED_TRACE(std::string("separator ") + separator);
        // A trailing separator, as a folder chooser may leave one.
        const std::string outDir = withSeparator(dir.utf8() + "/输出 目录/", separator);
        fs::remove_all(platform::pathFromUtf8(outDir));  // the other separator's run
        const ProgramRun run = cli({"compare", "--old", withSeparator(dir.utf8() + "/旧 版.xlsx", separator), "--new",
                                    withSeparator(dir.utf8() + "/新 版.xlsx", separator), "--out", outDir});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");

        const std::vector<std::string> files = runFiles(outDir);
        ASSERT_EQ(files.size(), 2u);
        const std::string name = "【新】Data << 【旧】Data";
        // The output paths as the run joins them: the system's separator throughout.
        EXPECT_EQ(maskTimes(run.out), "使用灵活多Sheet对比模式\n"
                                      "\n====== [T] 开始======\n"
                                      "开始灵活对比 1 个Sheet对..\n"
                                      "\n正在对比: " + name + " ...\n"
                                      "Sheet对 '" + name + "' 差异数: 8\n"
                                      "\n\n --------- 总差异数：8 -------- \n"
                                      "Excel文件: " + files[1] + "\n日志文件: " + files[0] + "\n"
                                      "====== [T] 结束======\n\n");

        // The log text file: UTF-8 without a byte-order mark, line feeds only.
        const std::string log = readBytes(files[0]);
        const std::string start = "\n=== " + name + " ===\n[" + name + "] B1: old B1 → new B1\n";
        EXPECT_EQ(log.substr(0, start.size()), start);
        EXPECT_EQ(log.find('\r'), std::string::npos);

        const Result<xlsx::Workbook> diff = xlsx::Workbook::open(files[1]);
        ASSERT_TRUE(diff.ok()) << diff.message();
        EXPECT_EQ(diff->sheets().front().name, name);
    }
}

TEST_F(ChineseFolder, ChineseSheetNamesPassTheCommandLine) {
    const std::string sheet = "数据 表";
    for (const char* version : {"甲", "乙"}) {
        xlsx::WorkbookWriter writer;
        ASSERT_TRUE(writer.renameSheet("Sheet1", sheet).ok());
        ASSERT_TRUE(writer.sheet(sheet)->setTexts(1, 1, std::vector<std::string>{"你好", version}).ok());
        ASSERT_TRUE(writer.save(dir.utf8() + "/" + version + ".xlsx").ok());
    }
    const ProgramRun rows = cli({"rows", dir.utf8() + "/甲.xlsx", sheet});
    EXPECT_EQ(rows.status, 0) << rows.err;
    EXPECT_EQ(rows.out, "[[\"你好\",\"甲\"]]\n");

    const ProgramRun run = cli({"compare", "--old", dir.utf8() + "/甲.xlsx", "--new", dir.utf8() + "/乙.xlsx", "--out",
                                dir.utf8(), "--pair", sheet + "=" + sheet});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Sheet对 '【新】数据 表 <<【旧】数据 表' 差异数: 1\n"), std::string::npos) << run.out;

    const ProgramRun missing = cli({"rows", dir.utf8() + "/甲.xlsx", "没有"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "无法读取“" + dir.utf8() + "/甲.xlsx”：工作簿里没有名为“没有”的工作表\n");
}

TEST_F(ChineseFolder, SaveReplacesAnExistingFileWholeAndLeavesNothingBeside) {
    const std::string target = dir.utf8() + "/结果.xlsx";
    writeBytes(target, "an older file, not even a workbook");
    xlsx::WorkbookWriter writer;
    ASSERT_TRUE(writer.sheet("Sheet1")->setText(1, 1, "新的").ok());
    ASSERT_TRUE(writer.save(target).ok());

    const Result<xlsx::Workbook> saved = xlsx::Workbook::open(target);
    ASSERT_TRUE(saved.ok()) << saved.message();
    EXPECT_EQ(saved->readSheet("Sheet1")->rows, (xlsx::TextGrid{{"新的"}}));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(platform::pathToUtf8(entry.path().filename()));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"新 版.xlsx", "旧 版.xlsx", "结果.xlsx"}));
}

TEST_F(ChineseFolder, The208ByteLimitCountsUtf8Bytes) {
    // Three bytes per character: 208 bytes in all while far fewer characters (and
    // UTF-16 units) than that; one character less is saved.
    std::string name;
    while (dir.utf8().size() + 1 + name.size() + 3 + 5 < 208) name += "表";
    std::string longest = dir.utf8() + "/" + name + ".xlsx";
    while (longest.size() < 208) longest.insert(longest.size() - 5, "x");
    ASSERT_EQ(longest.size(), 208u);
    xlsx::WorkbookWriter writer;
    EXPECT_FALSE(writer.save(longest).ok());
    EXPECT_FALSE(fs::exists(platform::pathFromUtf8(longest)));

    const std::string shorter = longest.substr(0, longest.size() - 6) + ".xlsx";
    EXPECT_TRUE(writer.save(shorter).ok());
    EXPECT_TRUE(fs::exists(platform::pathFromUtf8(shorter)));
}

}  // namespace
}  // namespace sw::testing
