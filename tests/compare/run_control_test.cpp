// Progress and cancelling of a comparison: what the watcher hears, and what a
// cancel at each stage leaves on disk and in the log.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "compare/compare.h"
#include "compare/run.h"
#include "test_clock.h"
#include "test_support.h"
#include "xlsx/read/workbook.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using testing::fixture;
using testing::readFile;
using testing::ScratchDir;

const std::string kData = "【新】Data << 【旧】Data";
const std::string kEmpty = "【新】Empty <<【旧】Empty";
const SheetPair kDataPair{"Data", "Data", kData};
const SheetPair kEmptyPair{"Empty", "Empty", kEmpty};

std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class RunControlTest : public ::testing::Test {
protected:
    RunControlTest() {
        in.srcFile = fixture("basic_old.xlsx").string();
        in.cmpFile = fixture("basic_new.xlsx").string();
        in.highlightClr = "#FF0000";
        in.outExcelFile = (dir / "diff.xlsx").string();
        in.outLogFile = (dir / "diff.txt").string();
    }

    // Runs with a control that hears every figure and may cancel on one.
    Status run(const std::function<bool(const RunProgress&)>& cancelOn = {}) {
        control = std::make_unique<RunControl>(
            [this, cancelOn](const RunProgress& p) {
                heard.push_back(p);
                if (cancelOn && cancelOn(p)) control->cancel();
            },
            std::chrono::milliseconds(0));
        in.control = control.get();
        return CompareFlexibleSheetPairs(in, [this](std::string_view t) { log += t; });
    }

    ScratchDir dir;
    CompareInputs in;
    std::unique_ptr<RunControl> control;
    std::vector<RunProgress> heard;
    std::string log;
};

TEST_F(RunControlTest, ProgressMovesThroughEveryPairAndStageUpToTheEnd) {
    in.sheetPairs = {kDataPair, kEmptyPair};
    ASSERT_TRUE(run().ok()) << log;
    ASSERT_FALSE(heard.empty());
    // The stages in order, each pair named; an empty sheet has no row to compare.
    std::vector<std::string> stages;
    for (const RunProgress& p : heard) {
        const std::string step = std::to_string(p.pair) + "/" + std::to_string(p.pairCount) + " " + p.pairName +
                                 " " + std::to_string(int(p.stage));
        if (stages.empty() || stages.back() != step) stages.push_back(step);
    }
    EXPECT_EQ(stages, (std::vector<std::string>{"1/2 " + kData + " 0", "1/2 " + kData + " 1", "2/2 " + kEmpty + " 0",
                                                "2/2 " + kEmpty + " 2"}));
    for (std::size_t i = 1; i < heard.size(); ++i)
        EXPECT_GE(heard[i].fraction, heard[i - 1].fraction) << i;
    EXPECT_DOUBLE_EQ(heard.back().fraction, 1.0);
    EXPECT_FALSE(control->stopped());
}

TEST_F(RunControlTest, WithoutCancelTheOutputsAreThoseOfARunWithoutControl) {
    in.sheetPairs = {kDataPair, kEmptyPair};
    ASSERT_TRUE(CompareFlexibleSheetPairs(in, [](std::string_view) {}).ok());
    const std::string plainLog = readFile(in.outLogFile);
    const std::string plainSheet = testing::zipEntries(in.outExcelFile, "xl/worksheets/");
    ASSERT_TRUE(run().ok()) << log;
    EXPECT_EQ(readFile(in.outLogFile), plainLog);
    EXPECT_EQ(testing::zipEntries(in.outExcelFile, "xl/worksheets/"), plainSheet);
}

TEST_F(RunControlTest, ThrottledSinkHearsOnlyNewPairsAndStages) {
    in.sheetPairs = {kDataPair, kEmptyPair};
    RunControl slow([this](const RunProgress& p) { heard.push_back(p); }, std::chrono::hours(1));
    in.control = &slow;
    ASSERT_TRUE(CompareFlexibleSheetPairs(in, [](std::string_view) {}).ok());
    // Pair 1 begins, pair 1 compares, pair 2 begins, writing begins.
    EXPECT_EQ(heard.size(), 4u);
}

struct CancelCase {
    const char* name;
    std::vector<SheetPair> pairs;
    int pair;  // cancel on the first figure of this pair and stage
    RunStage stage;
    std::vector<std::string> kept;
};

class CancelTest : public RunControlTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelTest, KeepsOnlyThePairsFinishedBefore) {
    const CancelCase& c = GetParam();
    in.sheetPairs = c.pairs;
    const Status result = run([&](const RunProgress& p) { return p.pair == c.pair && p.stage == c.stage; });
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.message(), "已取消");
    ASSERT_TRUE(control->stopped());
    const CancelReport report = control->report();
    EXPECT_EQ(report.finishedPairs, c.kept);
    EXPECT_EQ(report.outputsWritten, !c.kept.empty());
    EXPECT_EQ(log.find("失败"), std::string::npos) << log;

    if (c.kept.empty()) {
        EXPECT_TRUE(filesIn(dir.path()).empty());  // no output, no temporary file
        return;
    }
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"diff.txt", "diff.xlsx"}));
    Result<xlsx::Workbook> diff = xlsx::Workbook::open(in.outExcelFile);
    ASSERT_TRUE(diff.ok());
    std::vector<std::string> sheets;
    for (const auto& sheet : diff->sheets()) sheets.push_back(sheet.name);
    EXPECT_EQ(sheets, c.kept);
    const std::string text = readFile(in.outLogFile);
    for (const SheetPair& pair : c.pairs) {
        const bool kept = std::find(c.kept.begin(), c.kept.end(), pair.DisplayName) != c.kept.end();
        EXPECT_EQ(text.find("=== " + pair.DisplayName + " ===") != std::string::npos, kept) << pair.DisplayName;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stages, CancelTest,
    ::testing::Values(CancelCase{"FirstPairReading", {kDataPair, kEmptyPair}, 1, RunStage::Reading, {}},
                      CancelCase{"FirstPairComparing", {kDataPair, kEmptyPair}, 1, RunStage::Comparing, {}},
                      CancelCase{"SecondPairReading", {kDataPair, kEmptyPair}, 2, RunStage::Reading, {kData}},
                      CancelCase{"SecondPairComparing", {kEmptyPair, kDataPair}, 2, RunStage::Comparing, {kEmpty}},
                      CancelCase{"Writing", {kDataPair, kEmptyPair}, 2, RunStage::Writing, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The log lines of a cancelled run, and its directory removed when nothing was written.
TEST(FinishCancelledRunTest, LogsWhatWasKept) {
    ScratchDir dir;
    const fs::path runDir = dir / "20240305_14.07.09";
    fs::create_directories(runDir);
    PreparedRun run;
    run.inputs.sheetPairs = {kDataPair, kEmptyPair};
    run.inputs.outExcelFile = (runDir / "d.xlsx").string();
    run.inputs.outLogFile = (runDir / "d.txt").string();
    std::string log;
    const LogSink sink = [&](std::string_view t) { log += t; };

    finishCancelledRun(run, CancelReport{{kData}, true}, sink);
    EXPECT_EQ(log, "\n已取消：已完成 1/2 组\n已保留: " + kData + "\nExcel文件: " + run.inputs.outExcelFile +
                       "\n日志文件: " + run.inputs.outLogFile + "\n====== 已取消 ======\n");
    EXPECT_TRUE(fs::is_directory(runDir));

    log.clear();
    finishCancelledRun(run, CancelReport{}, sink);
    EXPECT_EQ(log, "\n已取消：已完成 0/2 组\n未写入任何文件\n====== 已取消 ======\n");
    EXPECT_FALSE(fs::exists(runDir));
}

}  // namespace
}  // namespace sw
