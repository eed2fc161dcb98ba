#include "compare/run.h"

#include "compare/local_time.h"
#include "compare/output_paths.h"
#include "utils/color_code.h"

namespace sw {

namespace {

PrepareOutcome failed(PrepareOutcome outcome, std::string message) {
    outcome.errorMessage = std::move(message);
    return outcome;
}

}  // namespace

PrepareOutcome prepareRun(const RunRequest& request, const LogSink& log, const Clock& clock) {
    PrepareOutcome outcome;
    if (request.srcFile.empty() || request.cmpFile.empty())
        return failed(std::move(outcome), "请先选择源 Excel 和对比 Excel 文件");
    if (request.sheetPairs.empty()) return failed(std::move(outcome), "请先添加Sheet对比组");
    log("使用灵活多Sheet对比模式\n");
    if (request.outDir.empty()) return failed(std::move(outcome), "请选择输出目录");

    outcome.highlightClr = utils::TrimUnicodeSpace(request.colorText);
    if (!utils::IsValidColorCode(*outcome.highlightClr))
        return failed(std::move(outcome), "颜色格式错误，需形如 #RRGGBB 或 #RGB");

    // Two separate readings: across a second boundary the directory is one second later.
    const std::string timeNow = fileStamp(toLocalTime(clock()));
    const std::string timeDirName = dirStamp(toLocalTime(clock()));
    const std::string timeDir = joinClean(request.outDir, timeDirName);
    if (Status made = createDirectories(timeDir); !made)
        return failed(std::move(outcome), "创建输出目录失败: " + made.message());

    CompareInputs inputs;
    inputs.srcFile = request.srcFile;
    inputs.cmpFile = request.cmpFile;
    inputs.sheetPairs = request.sheetPairs;
    inputs.highlightClr = *outcome.highlightClr;
    inputs.keepOriginalFormat = request.keepOriginalFormat;
    inputs.showOldInComment = request.showOldInComment;
    inputs.alignRows = request.alignRows;
    inputs.alignColumns = request.alignColumns;
    inputs.keyColumns = utils::TrimUnicodeSpace(request.keyColumns);
    inputs.outExcelFile = joinClean(timeDir, "sheetwise_" + timeNow + ".xlsx");
    inputs.outLogFile = joinClean(timeDir, "diff_log_" + timeNow + ".txt");
    inputs.srcPassword = request.srcPassword;
    inputs.cmpPassword = request.cmpPassword;
    outcome.run = PreparedRun{std::move(inputs)};

    log("\n====== [" + markerStamp(toLocalTime(clock())) + "] 开始======\n");
    return outcome;
}

void finishRun(const PreparedRun& run, const Status& compareResult, const LogSink& log, const Clock& clock) {
    if (!compareResult) {
        log("错误：" + compareResult.message() + "\n");
        return;
    }
    if (run.inputs.protectsOutput()) log("Excel文件: " + run.inputs.outExcelFile + "\n");
    else log("Excel文件: " + run.inputs.outExcelFile + "\n日志文件: " + run.inputs.outLogFile + "\n");
    log("====== [" + markerStamp(toLocalTime(clock())) + "] 结束======\n\n");
}

}  // namespace sw
