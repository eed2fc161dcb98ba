// The run's checks, colour, clock readings, output names and markers.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "compare/local_time.h"
#include "compare/output_paths.h"
#include "compare/run.h"
#include "test_clock.h"
#include "without_root.h"
#include "utils/color_code.h"

namespace fs = std::filesystem;

namespace {

// Hands out the given readings in order, repeating the last one.
struct ScriptedClock {
    std::vector<std::chrono::system_clock::time_point> readings;
    std::size_t next = 0;
    std::chrono::system_clock::time_point operator()() {
        const auto t = readings[std::min(next, readings.size() - 1)];
        ++next;
        return t;
    }
};

class RunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("sheetwise_run_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        request.srcFile = "old.xlsx";
        request.cmpFile = "new.xlsx";
        request.sheetPairs = {{"Sheet1", "Sheet1", "【新】Sheet1 << 【旧】Sheet1"}};
        request.outDir = (dir / "out").string();
        request.colorText = "#FF0000";
    }
    void TearDown() override { fs::remove_all(dir); }

    sw::PrepareOutcome prepare(sw::Clock clock) {
        return sw::prepareRun(request, [this](std::string_view t) { log += t; }, clock);
    }
    sw::PrepareOutcome prepare() {
        return prepare(ScriptedClock{{sw::testing::localTimePoint(2024, 3, 5, 14, 7, 9)}});
    }

    fs::path dir;
    sw::RunRequest request;
    std::string log;
};

TEST(ColorCode, AcceptsSixOrThreeHexDigitsAfterHash) {
    struct Case { const char* text; bool valid; };
    const Case cases[] = {
        {"#FF0000", true}, {"#0F0", true}, {"#aBc", true}, {"#00ff00", true},
        {"FF0000", false}, {"#FF000", false}, {"#FF00000", false}, {"#GG0000", false},
        {"\xEF\xBC\x83" "FF0000", false},  // full-width number sign
        {"", false}, {"#", false}, {"#12 456", false}, {"#12\xC3\xA9" "45", false},
    };
    for (const Case& c : cases) EXPECT_EQ(utils::IsValidColorCode(c.text), c.valid) << c.text;
}

TEST(ColorCode, TrimsUnicodeWhiteSpaceAtBothEndsOnly) {
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {" #00ff00 ", "#00ff00"},
        {"\t\r\n#abc\n", "#abc"},
        {"\xC2\xA0#abc\xE3\x80\x80", "#abc"},         // no-break space, ideographic space
        {"\xE2\x80\x83#abc\xE2\x80\xA8", "#abc"},     // em space, line separator
        {"# a b\xC2\xA0", "# a b"},                   // inner blanks stay
        {"\xE2\x80\x8B#abc", "\xE2\x80\x8B#abc"},     // zero-width space is not white space
        {"  ", ""},
        {"\xEF\xBC\x83", "\xEF\xBC\x83"},
    };
    for (const Case& c : cases) EXPECT_EQ(utils::TrimUnicodeSpace(c.in), c.out) << c.in;
}

TEST(LocalTimeStamps, PrintsTheThreeForms) {
    const sw::LocalTime t{2024, 3, 5, 14, 7, 9};
    EXPECT_EQ(sw::fileStamp(t), "2024.03.05_14_07_09");
    EXPECT_EQ(sw::dirStamp(t), "20240305_14.07.09");
    EXPECT_EQ(sw::markerStamp(t), "2024.03.05 14:07:09");
    const sw::LocalTime back = sw::toLocalTime(sw::testing::localTimePoint(2024, 3, 5, 14, 7, 9));
    EXPECT_EQ(sw::markerStamp(back), "2024.03.05 14:07:09");
}

TEST(JoinClean, CleansLexicallyWithThePlatformSeparator) {
    const std::string sep(1, static_cast<char>(fs::path::preferred_separator));
    struct Case { const char* base; const char* name; std::string expected; };
    const Case cases[] = {
        {"out", "x", "out" + sep + "x"},
        {"out/", "x", "out" + sep + "x"},
        {"a//b/./c", "x", "a" + sep + "b" + sep + "c" + sep + "x"},
        {"a/b/../c", "x", "a" + sep + "c" + sep + "x"},
        {".", "x", "x"},
        {"a", "b/", "a" + sep + "b"},
        {"a/b", "..", "a"},
    };
    for (const Case& c : cases) EXPECT_EQ(sw::joinClean(c.base, c.name), c.expected) << c.base << " + " << c.name;
}

TEST_F(RunTest, ChecksInOrderWithTheirMessages) {
    struct Case {
        const char* name;
        void (*change)(sw::RunRequest&);
        const char* message;
        const char* log;
    };
    const Case cases[] = {
        {"no files, no pair", [](sw::RunRequest& r) { r.srcFile.clear(); r.cmpFile.clear(); r.sheetPairs.clear(); },
         "请先选择源 Excel 和对比 Excel 文件", ""},
        {"new file missing", [](sw::RunRequest& r) { r.cmpFile.clear(); }, "请先选择源 Excel 和对比 Excel 文件", ""},
        {"no pair", [](sw::RunRequest& r) { r.sheetPairs.clear(); r.outDir.clear(); }, "请先添加Sheet对比组", ""},
        {"no output dir", [](sw::RunRequest& r) { r.outDir.clear(); r.colorText = "bad"; },
         "请选择输出目录", "使用灵活多Sheet对比模式\n"},
        {"bad colour", [](sw::RunRequest& r) { r.colorText = "#GG0000"; },
         "颜色格式错误，需形如 #RRGGBB 或 #RGB", "使用灵活多Sheet对比模式\n"},
        {"empty colour", [](sw::RunRequest& r) { r.colorText = " "; },
         "颜色格式错误，需形如 #RRGGBB 或 #RGB", "使用灵活多Sheet对比模式\n"},
    };
    const sw::RunRequest good = request;
    for (const Case& c : cases) {
        request = good;
        log.clear();
        c.change(request);
        const sw::PrepareOutcome outcome = prepare();
        EXPECT_FALSE(outcome.run.has_value()) << c.name;
        EXPECT_EQ(outcome.errorMessage, c.message) << c.name;
        EXPECT_EQ(log, c.log) << c.name;
    }
    EXPECT_FALSE(fs::exists(dir / "out"));
}

TEST_F(RunTest, KeepsTheRejectedColourAndTheTrimmedValidOne) {
    request.colorText = " #GG0000\t";
    EXPECT_EQ(prepare().highlightClr, "#GG0000");
    request.colorText = " #00ff00\xE3\x80\x80";
    const sw::PrepareOutcome outcome = prepare();
    ASSERT_TRUE(outcome.run.has_value());
    EXPECT_EQ(outcome.highlightClr, "#00ff00");
    EXPECT_EQ(outcome.run->inputs.highlightClr, "#00ff00");
}

TEST_F(RunTest, NamesDirectoryAndFilesAfterTheClockAndLogsTheStartMarker) {
    request.showOldInComment = true;
    request.keepOriginalFormat = false;
    const sw::PrepareOutcome outcome = prepare();
    ASSERT_TRUE(outcome.run.has_value()) << outcome.errorMessage;
    const fs::path timeDir = dir / "out" / "20240305_14.07.09";
    EXPECT_TRUE(fs::is_directory(timeDir));
    const sw::CompareInputs& in = outcome.run->inputs;
    EXPECT_EQ(in.outExcelFile, (timeDir / "sheetwise_2024.03.05_14_07_09.xlsx").string());
    EXPECT_EQ(in.outLogFile, (timeDir / "diff_log_2024.03.05_14_07_09.txt").string());
    EXPECT_EQ(in.srcFile, "old.xlsx");
    EXPECT_EQ(in.cmpFile, "new.xlsx");
    EXPECT_EQ(in.sheetPairs, request.sheetPairs);
    EXPECT_TRUE(in.showOldInComment);
    EXPECT_FALSE(in.keepOriginalFormat);
    EXPECT_EQ(log, "使用灵活多Sheet对比模式\n\n====== [2024.03.05 14:07:09] 开始======\n");
    EXPECT_FALSE(fs::exists(in.outExcelFile));
    EXPECT_FALSE(fs::exists(in.outLogFile));
}

TEST_F(RunTest, RowAlignmentIsOffUnlessAskedFor) {
    const sw::PrepareOutcome plain = prepare();
    ASSERT_TRUE(plain.run.has_value()) << plain.errorMessage;
    EXPECT_FALSE(plain.run->inputs.alignRows);
    request.alignRows = true;
    const sw::PrepareOutcome aligned = prepare();
    ASSERT_TRUE(aligned.run.has_value()) << aligned.errorMessage;
    EXPECT_TRUE(aligned.run->inputs.alignRows);
}

TEST_F(RunTest, ColumnAlignmentAndKeyAreOffUnlessAskedForAndTheKeyIsTrimmed) {
    const sw::PrepareOutcome plain = prepare();
    ASSERT_TRUE(plain.run.has_value()) << plain.errorMessage;
    EXPECT_FALSE(plain.run->inputs.alignColumns);
    EXPECT_EQ(plain.run->inputs.keyColumns, "");
    request.alignColumns = true;
    request.keyColumns = "\u3000 订单号, 日期 \t";
    const sw::PrepareOutcome asked = prepare();
    ASSERT_TRUE(asked.run.has_value()) << asked.errorMessage;
    EXPECT_TRUE(asked.run->inputs.alignColumns);
    EXPECT_EQ(asked.run->inputs.keyColumns, "订单号, 日期");
}

TEST_F(RunTest, SecondBoundaryBetweenReadingsMovesOnlyTheDirectory) {
    const sw::PrepareOutcome outcome = prepare(ScriptedClock{{sw::testing::localTimePoint(2024, 3, 5, 14, 7, 9),
                                                              sw::testing::localTimePoint(2024, 3, 5, 14, 7, 10),
                                                              sw::testing::localTimePoint(2024, 3, 5, 14, 7, 11)}});
    ASSERT_TRUE(outcome.run.has_value());
    const fs::path timeDir = dir / "out" / "20240305_14.07.10";
    EXPECT_EQ(outcome.run->inputs.outExcelFile, (timeDir / "sheetwise_2024.03.05_14_07_09.xlsx").string());
    EXPECT_EQ(log, "使用灵活多Sheet对比模式\n\n====== [2024.03.05 14:07:11] 开始======\n");
}

TEST_F(RunTest, CreatesMissingParentsWith0755AndAcceptsAnExistingDirectory) {
    request.outDir = (dir / "deep" / "er" / "out").string();
    ASSERT_TRUE(prepare().run.has_value());
    ASSERT_TRUE(prepare().run.has_value());  // same second, same directory: accepted
    const fs::path timeDir = dir / "deep" / "er" / "out" / "20240305_14.07.09";
    EXPECT_TRUE(fs::is_directory(timeDir));
#ifndef _WIN32
    const fs::perms expected = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec;
    for (const fs::path& p : {dir / "deep", dir / "deep" / "er", timeDir})
        EXPECT_EQ(fs::status(p).permissions() & fs::perms::all, expected) << p;
#endif
}

TEST_F(RunTest, AFileInTheWayIsNamed) {
    std::ofstream(dir / "file") << "x";
    for (const fs::path& outDir : {dir / "file", dir / "file" / "below"}) {
        request.outDir = outDir.string();
        log.clear();
        const sw::PrepareOutcome outcome = prepare();
        EXPECT_FALSE(outcome.run.has_value());
        EXPECT_EQ(outcome.errorMessage, "创建输出目录失败: “" + (dir / "file").string() +
                                            "”是一个文件，不是文件夹，无法在那里创建输出目录。请选择其他输出目录后再试");
        EXPECT_EQ(log, "使用灵活多Sheet对比模式\n");
        EXPECT_EQ(outcome.highlightClr, "#FF0000");
    }
}

TEST_F(RunTest, AnOutputDirectoryWithoutWritePermissionIsNamed) {
    const fs::path locked = dir / "locked";
    fs::create_directories(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    request.outDir = (locked / "out").string();
    sw::PrepareOutcome outcome;
    bool applied = false;
    {
        sw::testing::WithoutRoot user;
        applied = user.permissionsApply();
        if (applied) outcome = prepare();
    }
    fs::permissions(locked, fs::perms::owner_all, fs::perm_options::add);
    if (!applied) GTEST_SKIP() << "folder permissions do not apply here";
    EXPECT_FALSE(outcome.run.has_value());
    EXPECT_EQ(outcome.errorMessage, "创建输出目录失败: 无法创建文件夹“" + (locked / "out").string() +
                                        "”（没有权限）。请选择其他输出目录后再试");
}

TEST_F(RunTest, DotOutputDirectoryGivesRelativePaths) {
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    request.outDir = ".";
    const sw::PrepareOutcome outcome = prepare();
    fs::current_path(before);
    ASSERT_TRUE(outcome.run.has_value());
    const std::string sep(1, static_cast<char>(fs::path::preferred_separator));
    EXPECT_EQ(outcome.run->inputs.outExcelFile, "20240305_14.07.09" + sep + "sheetwise_2024.03.05_14_07_09.xlsx");
    EXPECT_TRUE(fs::is_directory(dir / "20240305_14.07.09"));
}

TEST_F(RunTest, FinishLogsPathsAndEndMarkerOrTheErrorLine) {
    sw::PreparedRun run;
    run.inputs.outExcelFile = "d/a.xlsx";
    run.inputs.outLogFile = "d/b.txt";
    const sw::LogSink sink = [this](std::string_view t) { log += t; };
    sw::finishRun(run, sw::Status{}, sink, ScriptedClock{{sw::testing::localTimePoint(2024, 3, 5, 14, 7, 12)}});
    EXPECT_EQ(log, "Excel文件: d/a.xlsx\n日志文件: d/b.txt\n====== [2024.03.05 14:07:12] 结束======\n\n");
    log.clear();
    sw::finishRun(run, sw::makeError("保存差异 Excel 文件失败: disk full"), sink,
                  ScriptedClock{{sw::testing::localTimePoint(2024, 3, 5, 14, 7, 12)}});
    EXPECT_EQ(log, "错误：保存差异 Excel 文件失败: disk full\n");
}

}  // namespace
