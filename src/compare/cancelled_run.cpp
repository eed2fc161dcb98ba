// The end of a run the user cancelled: what was kept, said in the log.
#include <filesystem>
#include <system_error>

#include "compare/run.h"
#include "platform/files.h"

namespace sw {

void finishCancelledRun(const PreparedRun& run, const CancelReport& report, const LogSink& log) {
    const std::size_t pairCount = run.inputs.sheetPairs.size();
    log("\n已取消：已完成 " + std::to_string(report.finishedPairs.size()) + "/" + std::to_string(pairCount) +
        " 组\n");
    if (report.outputsWritten) {
        for (const std::string& name : report.finishedPairs) log("已保留: " + name + "\n");
        log("Excel文件: " + run.inputs.outExcelFile + "\n");
        if (!run.inputs.protectsOutput()) log("日志文件: " + run.inputs.outLogFile + "\n");
    } else {
        log("未写入任何文件\n");
        // The run's own directory, made for it a moment ago; removed only while empty.
        const auto dir = platform::pathFromUtf8(run.inputs.outExcelFile).parent_path();
        std::error_code ignored;
        if (std::filesystem::is_empty(dir, ignored)) std::filesystem::remove(dir, ignored);
    }
    log("====== 已取消 ======\n");
}

}  // namespace sw
