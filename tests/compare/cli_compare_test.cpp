// sheetwise-cli compare, run as a process: exit status, standard output (the
// progress log), standard error, and the run's directory and files.

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "diff_fixtures.h"
#include "test_support.h"
#include "xlsx/write/workbook_writer.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using testing::fixture;
using testing::readFile;
using testing::ScratchDir;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

std::string quoted(const std::string& arg) { return "\"" + arg + "\""; }

Outcome runCli(const ScratchDir& dir, const std::vector<std::string>& args) {
    std::string command = quoted(SHEETWISE_BINARY_DIR "/sheetwise-cli") + " compare";
    for (const std::string& arg : args) command += " " + quoted(arg);
    const fs::path out = dir / "stdout.txt";
    const fs::path err = dir / "stderr.txt";
    command += " > " + quoted(out.string()) + " 2> " + quoted(err.string());
#ifdef _WIN32
    command = "\"" + command + "\"";  // cmd strips one pair of outer quotes
#endif
    Outcome outcome;
    outcome.status = std::system(command.c_str());
    outcome.out = readFile(out);
    outcome.err = readFile(err);
    return outcome;
}

// Markers carry the time of the run; the tests compare them as "[T]".
std::string maskTimes(const std::string& log) {
    static const std::regex stamp(R"(\[\d{4}\.\d\d\.\d\d \d\d:\d\d:\d\d\])");
    return std::regex_replace(log, stamp, "[T]");
}

std::vector<fs::path> runDirectories(const fs::path& outDir) {
    std::vector<fs::path> dirs;
    if (!fs::exists(outDir)) return dirs;
    for (const auto& entry : fs::directory_iterator(outDir)) dirs.push_back(entry.path());
    return dirs;
}

TEST(CliCompare, DefaultPairRunWritesBothFilesAndLogsToStandardOutput) {
    ScratchDir dir;
    const fs::path outDir = dir / "out";
    const Outcome run = runCli(dir, {"--old", fixture("basic_old.xlsx").string(), "--new",
                                     fixture("basic_new.xlsx").string(), "--out", outDir.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");

    const std::vector<fs::path> dirs = runDirectories(outDir);
    ASSERT_EQ(dirs.size(), 1u);
    const std::string dirName = dirs[0].filename().string();
    ASSERT_TRUE(std::regex_match(dirName, std::regex(R"(\d{8}_\d\d\.\d\d\.\d\d)"))) << dirName;
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(dirs[0])) files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), 2u);
    std::smatch stamp;
    ASSERT_TRUE(std::regex_match(files[0], stamp, std::regex(R"(diff_log_(\d{4}\.\d\d\.\d\d_\d\d_\d\d_\d\d)\.txt)")));
    EXPECT_EQ(files[1], "sheetwise_" + stamp[1].str() + ".xlsx");

    const std::string name = "【新】Data << 【旧】Data";
    const std::string excel = (dirs[0] / files[1]).string();
    const std::string logFile = (dirs[0] / files[0]).string();
    EXPECT_EQ(maskTimes(run.out), "使用灵活多Sheet对比模式\n"
                                  "\n====== [T] 开始======\n"
                                  "开始灵活对比 1 个Sheet对..\n"
                                  "\n正在对比: " + name + " ...\n"
                                  "Sheet对 '" + name + "' 差异数: 8\n"
                                  "\n\n --------- 总差异数：8 -------- \n"
                                  "Excel文件: " + excel + "\n日志文件: " + logFile + "\n"
                                  "====== [T] 结束======\n\n");
    const std::string start = "\n=== " + name + " ===\n[" + name + "] B1: old B1 → new B1\n";
    EXPECT_EQ(readFile(logFile).substr(0, start.size()), start);
}

TEST(CliCompare, GivenPairsComeInOrderInTheUserAddedForm) {
    ScratchDir dir;
    const Outcome run = runCli(dir, {"--old", fixture("basic_old.xlsx").string(), "--new",
                                     fixture("basic_new.xlsx").string(), "--out", (dir / "out").string(), "--pair",
                                     "Empty=Empty", "--pair", "Data=Data", "--comment", "--no-format", "--color",
                                     " #00f "});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::size_t empty = run.out.find("\n正在对比: 【新】Empty <<【旧】Empty ...\n");
    const std::size_t data = run.out.find("\n正在对比: 【新】Data <<【旧】Data ...\n");
    ASSERT_NE(empty, std::string::npos) << run.out;
    ASSERT_NE(data, std::string::npos) << run.out;
    EXPECT_LT(empty, data);
    EXPECT_NE(run.out.find("开始灵活对比 2 个Sheet对..\n"), std::string::npos);
}

TEST(CliCompare, RefusalsGoToStandardErrorWithANonZeroStatus) {
    const std::string oldFile = fixture("basic_old.xlsx").string();
    const std::string newFile = fixture("basic_new.xlsx").string();
    const std::string bad = SHEETWISE_FIXTURES "/read/public/bad/rw_poi_xlsx_corrupted.xlsx";
    struct Case {
        const char* name;
        std::vector<std::string> args;  // "OUT" stands for the output directory
        std::string out;
        std::string errPrefix;
    };
    const std::vector<Case> cases = {
        {"no workbooks", {"--out", "OUT"}, "", "请先选择源 Excel 和对比 Excel 文件\n"},
        {"duplicate pair", {"--old", oldFile, "--new", newFile, "--out", "OUT", "--pair", "Data=Data", "--pair",
                            "Data=Data"}, "", "该Sheet对比组已存在\n"},
        {"no output directory", {"--old", oldFile, "--new", newFile}, "使用灵活多Sheet对比模式\n", "请选择输出目录\n"},
        {"bad colour", {"--old", oldFile, "--new", newFile, "--out", "OUT", "--color", "#FF00"},
         "使用灵活多Sheet对比模式\n", "颜色格式错误，需形如 #RRGGBB 或 #RGB\n"},
        {"unreadable workbook for the default pair", {"--old", bad, "--new", newFile, "--out", "OUT"}, "",
         "无法读取“" + bad + "”：工作簿已损坏：其中的一个部件不是有效的 XML。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        std::vector<std::string> args = c.args;
        for (std::string& arg : args)
            if (arg == "OUT") arg = (dir / "out").string();
        const Outcome run = runCli(dir, args);
        EXPECT_NE(run.status, 0);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err.rfind(c.errPrefix, 0), 0u) << run.err;
        EXPECT_GT(run.err.size(), 1u);
        EXPECT_FALSE(fs::exists(dir / "out"));
    }
}

TEST(CliCompare, FailedComparisonEndsWithTheErrorLine) {
    ScratchDir dir;
    const Outcome run = runCli(dir, {"--old", SHEETWISE_FIXTURES "/read/public/bad/rw_poi_xlsx_corrupted.xlsx", "--new",
                                     fixture("basic_new.xlsx").string(), "--out", (dir / "out").string(), "--pair",
                                     "Data=Data"});
    EXPECT_NE(run.status, 0);
    ASSERT_EQ(run.err.rfind("打开源 Excel 出错: 无法读取“" SHEETWISE_FIXTURES
                            "/read/public/bad/rw_poi_xlsx_corrupted.xlsx”：工作簿已损坏：",
                            0),
              0u)
        << run.err;
    const std::string message = run.err.substr(0, run.err.size() - 1);
    EXPECT_EQ(maskTimes(run.out), "使用灵活多Sheet对比模式\n\n====== [T] 开始======\n" + message + "错误：" + message + "\n");
    const std::vector<fs::path> dirs = runDirectories(dir / "out");
    ASSERT_EQ(dirs.size(), 1u);
    EXPECT_TRUE(fs::is_empty(dirs[0]));
}

// One text per row in column A of the first sheet.
void writeColumn(const fs::path& path, const std::vector<std::string>& texts) {
    xlsx::WorkbookWriter book;
    for (std::size_t r = 0; r < texts.size(); ++r) ASSERT_TRUE(book.sheet("Sheet1")->setText(1, int(r + 1), texts[r]).ok());
    ASSERT_TRUE(book.save(path.string()).ok());
}

TEST(CliCompare, AlignRowsFindsAnInsertedRowInsteadOfShiftedCells) {
    ScratchDir dir;
    writeColumn(dir / "old.xlsx", {"a", "b", "c"});
    writeColumn(dir / "new.xlsx", {"x", "a", "b", "c"});
    const std::vector<std::string> args{"--old", (dir / "old.xlsx").string(), "--new", (dir / "new.xlsx").string(),
                                        "--out", (dir / "out").string()};
    const Outcome positional = runCli(dir, args);
    ASSERT_EQ(positional.status, 0) << positional.err;
    EXPECT_NE(positional.out.find("' 差异数: 4\n"), std::string::npos) << positional.out;

    std::vector<std::string> alignArgs = args;
    alignArgs.push_back("--align-rows");
    alignArgs[5] = (dir / "aligned").string();
    const Outcome aligned = runCli(dir, alignArgs);
    ASSERT_EQ(aligned.status, 0) << aligned.err;
    EXPECT_NE(aligned.out.find("' 差异数: 1\n"), std::string::npos) << aligned.out;
    const std::vector<fs::path> dirs = runDirectories(dir / "aligned");
    ASSERT_EQ(dirs.size(), 1u);
    for (const auto& entry : fs::directory_iterator(dirs[0])) {
        if (entry.path().extension() == ".txt") {
            EXPECT_EQ(readFile(entry.path()), "\n=== 【新】Sheet1 << 【旧】Sheet1 ===\n[【新】Sheet1 << 【旧】Sheet1] A1:  → x\n");
        }
    }
}

TEST(CliCompare, AlignColumnsAndKeyMatchColumnsAndRows) {
    const testing::Grid oldRows{{"ID", "Name", "Qty"}, {"1", "apple", "10"}, {"2", "pear", "20"}, {"3", "plum", "30"}};
    const testing::Grid inserted{
        {"ID", "备注", "Name", "Qty"}, {"1", "", "apple", "10"}, {"2", "", "pear", "20"}, {"3", "x", "plum", "30"}};
    const testing::Grid shuffled{{"ID", "Name", "Qty"}, {"3", "plum", "30"}, {"1", "apple", "15"}, {"2", "pear", "20"}};
    const std::string name = "[【新】Sheet1 << 【旧】Sheet1] ";
    struct Case {
        std::vector<std::string> switches;
        testing::Grid newRows;
        int count;
        std::string logLine;  // expected on standard output when given
    };
    const Case cases[] = {
        {{}, inserted, 12, ""},
        {{"--align-columns"}, inserted, 2, ""},
        {{}, shuffled, 9, ""},
        {{"--key", "A"}, shuffled, 1, ""},
        {{"--key", " Name "}, shuffled, 1, ""},
        {{"--key", "Amount"}, shuffled, 9, name + "找不到关键列 Amount，按位置对比\n"},
        {{"--key", "ID", "--align-columns", "--align-rows"}, shuffled, 1, ""},
    };
    ScratchDir dir;
    testing::writeWorkbook(dir / "old.xlsx", oldRows);
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.switches));
        testing::writeWorkbook(dir / "new.xlsx", c.newRows);
        std::vector<std::string> args{"--old", (dir / "old.xlsx").string(), "--new", (dir / "new.xlsx").string(),
                                      "--out", (dir / ("out" + std::to_string(run++))).string()};
        args.insert(args.end(), c.switches.begin(), c.switches.end());
        const Outcome outcome = runCli(dir, args);
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");
        EXPECT_NE(outcome.out.find("' 差异数: " + std::to_string(c.count) + "\n"), std::string::npos) << outcome.out;
        if (!c.logLine.empty()) {
            EXPECT_NE(outcome.out.find(c.logLine), std::string::npos) << outcome.out;
        }
    }
}

// With no temporary folder to be had, a pair is compared in memory, the way it
// is when a password keeps it off the disk: the same diff workbook and log.
TEST(CliCompare, WithoutATemporaryFolderTheSameOutputsComeFromMemory) {
    ScratchDir dir;
    testing::Grid oldRows{{"ID", "Name", "Qty"}}, newRows{{"ID", "Name", "Qty"}};
    for (int r = 1; r <= 60; ++r) {
        const std::vector<std::string> row{std::to_string(r), "item " + std::to_string(r), std::to_string(r * 10)};
        if (r != 20) oldRows.push_back(row);
        newRows.push_back(row);
    }
    newRows[40][2] = "changed";
    newRows.erase(newRows.begin() + 50);
    testing::writeWorkbook(dir / "old.xlsx", oldRows);
    testing::writeWorkbook(dir / "new.xlsx", newRows);
    const auto outputsOf = [](const fs::path& outDir) {
        std::string parts, log;
        for (const fs::path& run : runDirectories(outDir))
            for (const auto& entry : fs::directory_iterator(run)) {
                if (entry.path().extension() == ".xlsx") parts = testing::zipEntries(entry.path(), "xl/");
                if (entry.path().extension() == ".txt") log = maskTimes(readFile(entry.path()));
            }
        return std::pair{parts, log};
    };
    const fs::path missing = dir / "no such folder";
    int run = 0;
    struct Case {
        std::vector<std::string> switches;
        bool rowsMatched;  // the log names the deleted row
    };
    for (const auto& [switches, rowsMatched] : {Case{{}, false}, Case{{"--align-rows", "--comment"}, true},
                                                Case{{"--key", "A", "--align-columns"}, true}}) {
        SCOPED_TRACE(::testing::PrintToString(switches));
        std::vector<fs::path> outDirs;
        for (const bool withTemp : {true, false}) {
            outDirs.push_back(dir / ("out" + std::to_string(run++)));
            std::vector<std::string> args{"--old", (dir / "old.xlsx").string(), "--new", (dir / "new.xlsx").string(),
                                          "--out", outDirs.back().string()};
            args.insert(args.end(), switches.begin(), switches.end());
            std::vector<std::pair<std::string, std::string>> temp;
            if (!withTemp) temp = {{"TMPDIR", missing.string()}, {"TMP", missing.string()}, {"TEMP", missing.string()}};
            const testing::ChildEnvironment environment(temp);
            const Outcome outcome = runCli(dir, args);
            ASSERT_EQ(outcome.status, 0) << outcome.err;
        }
        const auto [parts, log] = outputsOf(outDirs[0]);
        EXPECT_FALSE(parts.empty());
        EXPECT_EQ(log.find("删除行: 旧表第 50 行") != std::string::npos, rowsMatched) << log;
        EXPECT_EQ(outputsOf(outDirs[1]), std::pair(parts, log));
    }
    EXPECT_FALSE(fs::exists(missing));
}

}  // namespace
}  // namespace sw
