#include "compare/compare.h"

#include <algorithm>
#include <future>
#include <memory>
#include <system_error>
#include <utility>

#include "compare/copy_sheet.h"
#include "compare/messages.h"
#include "compare/grid_comparison.h"
#include "compare/matched_pair.h"
#include "compare/protected_output.h"
#include "compare/row_comparison.h"
#include "compare/sheet_diff.h"
#include "compare/sheet_names.h"
#include "compare/streamed_pair.h"
#include "compare/text_file.h"
#include "xlsx/crypto/protected_workbook.h"
#include "xlsx/read/shared_strings.h"
#include "xlsx/read/workbook.h"
#include "xlsx/write/workbook_writer.h"

namespace sw {

namespace {

using xlsx::SheetData;
using xlsx::TextGrid;
using xlsx::Workbook;
using xlsx::WorkbookWriter;
using xlsx::WorksheetWriter;

// Logs a run-ending message and returns it as the error.
Status fail(const LogSink& log, std::string message) {
    log(message);
    return makeError(std::move(message));
}

// Runs `task` on another thread when one can be started, else when its result is asked for.
template <class Task>
auto startBeside(Task task) -> std::future<decltype(task())> {
    try {
        return std::async(std::launch::async, task);
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, task);
    }
}

// Stands in for an output sheet the diff workbook could not give: writes go nowhere.
class DiscardingSheet final : public WorksheetWriter {
public:
    const std::string& name() const override { return name_; }
    Status setText(int, int, std::string_view) override { return {}; }
    Status setTexts(int, int, std::span<const std::string_view>) override { return {}; }
    Status setStyle(int, int, int) override { return {}; }
    Status setColumnWidth(int, int, double) override { return {}; }
    Status setRowHeight(int, double) override { return {}; }
    Status merge(const xlsx::CellRange&) override { return {}; }
    Status addComment(int, int, const xlsx::Comment&) override { return {}; }

private:
    std::string name_;
};

void writeTexts(const TextGrid& rows, WorksheetWriter& out) {
    std::vector<std::string_view> texts;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        rows[r].viewsInto(texts);
        (void)out.setTexts(1, static_cast<int>(r + 1), texts);
    }
}

// One comparison call: the open workbooks, the diff workbook and the log text.
class Comparison {
public:
    Comparison(const CompareInputs& inputs, const LogSink& log, const Workbook& src, const Workbook& cmp,
               WorkbookWriter& diff, const xlsx::Fill& highlightFill, int highlightStyleId)
        : in_(inputs), log_(log), src_(src), cmp_(cmp), diff_(diff), highlightStyleId_(highlightStyleId),
          styles_(cmp, diff, highlightFill, highlightStyleId) {}

    void comparePair(const SheetPair& pair);
    int totalDiffCount() const { return totalDiffCount_; }
    const LogText& logText() const { return allLog_; }
    // A finished pair's log lines could not be read back from their scratch file.
    bool logLost() const { return logLost_; }
    // A cancel request was seen; the pair it came in has left nothing behind.
    bool cancelled() const { return in_.control != nullptr && in_.control->cancelRequested(); }
    const std::vector<std::string>& finishedPairs() const { return finished_; }

private:
    bool streamPair(const SheetPair& pair);
    void undoOutputSheet(bool wasFirst);
    void finishPair(const SheetPair& pair, const SheetDiff& diff);
    xlsx::ReadWatcher watcher(int side) const;
    WorksheetWriter& outputSheet(const SheetPair& pair);
    Result<SheetData> readSheet(const Workbook& book, const std::string& name, int side) const;
    void dropOutputSheet();
    void freeBeside(SheetData oldSheet, SheetData newSheet);
    // The log of workbooks with a password never goes to disk.
    LogText::Storage logStorage() const {
        return in_.protectsOutput() ? LogText::Storage::MemoryOnly : LogText::Storage::MayUseDisk;
    }

    const CompareInputs& in_;
    const LogSink& log_;
    const Workbook& src_;  // both read only while pairs are compared
    const Workbook& cmp_;
    WorkbookWriter& diff_;
    int highlightStyleId_;
    StyleCarrier styles_;
    OutputSheetNames sheetNames_;
    DiscardingSheet nowhere_;
    bool firstSheet_ = true;
    int totalDiffCount_ = 0;
    LogText allLog_{logStorage()};
    bool logLost_ = false;
    std::vector<std::future<void>> freeing_;  // joined when the comparison ends
    std::string outputName_;                  // of the latest pair; empty when it went nowhere
    std::vector<std::string> finished_;
};

void Comparison::comparePair(const SheetPair& pair) {
    log_("\n正在对比: " + pair.DisplayName + " ...\n");
    if (streamPair(pair)) return;
    // The two sheets are parsed side by side; their messages keep their order.
    std::future<Result<SheetData>> cmpReading = startBeside([&] { return readSheet(cmp_, pair.CmpSheet, 1); });
    Result<SheetData> srcSheet = readSheet(src_, pair.SrcSheet, 0);
    Result<SheetData> cmpSheet = cmpReading.get();
    if (cancelled()) return;
    if (!srcSheet) {
        log_("读取源 Excel Sheet '" + pair.SrcSheet + "' 失败: " + srcSheet.message() + "\n");
        return;
    }
    if (!cmpSheet) {
        log_("读取对比 Excel Sheet '" + pair.CmpSheet + "' 失败: " + cmpSheet.message() + "\n");
        return;
    }

    WorksheetWriter& out = outputSheet(pair);
    // The sheet was read a moment ago for the comparison; the copy uses that reading.
    if (in_.keepOriginalFormat)
        copySheetData(*cmpSheet, out, styles_);
    else
        writeTexts(cmpSheet->rows, out);

    SheetDiff diff(pair.DisplayName, *cmpSheet, out, styles_,
                   MarkSettings{in_.keepOriginalFormat, in_.showOldInComment, highlightStyleId_}, logStorage());
    const bool byPosition = !in_.alignRows && in_.keyColumns.empty();
    const std::size_t rowCount = byPosition ? std::max(srcSheet->rows.size(), cmpSheet->rows.size())
                                            : cmpSheet->rows.size();
    if (in_.control != nullptr) diff.watch(in_.control, rowCount);
    compareGrids(srcSheet->rows, cmpSheet->rows, diff, log_,
                 GridOptions{in_.alignRows, in_.alignColumns, in_.keyColumns});
    if (cancelled()) {
        dropOutputSheet();
        freeBeside(std::move(*srcSheet), std::move(*cmpSheet));
        return;
    }
    finishPair(pair, diff);
    freeBeside(std::move(*srcSheet), std::move(*cmpSheet));
}

void Comparison::finishPair(const SheetPair& pair, const SheetDiff& diff) {
    const int sheetDiffCount = diff.count();
    log_("Sheet对 '" + pair.DisplayName + "' 差异数: " + std::to_string(sheetDiffCount) + "\n");
    allLog_ += "\n=== " + pair.DisplayName + " ===\n";
    if (!allLog_.append(diff.log())) logLost_ = true;
    totalDiffCount_ += sheetDiffCount;
    finished_.push_back(pair.DisplayName);
}

// A pair is compared while the sheets are read, window of rows by window, into
// an output sheet of its own; the result is the same as reading both whole.
// False leaves the pair to the whole reading: an output sheet shared with an
// earlier pair, a sheet that is not found or must be read whole, a key not
// found. Rows matched on their contents or by key go through scratch files on
// disk: never those of a workbook with a password.
bool Comparison::streamPair(const SheetPair& pair) {
    const GridOptions options{in_.alignRows, in_.alignColumns, in_.keyColumns};
    const bool matched = in_.alignRows || in_.alignColumns || !in_.keyColumns.empty();
    if (matched && in_.protectsOutput()) return false;
    const OutputSheetNames namesBefore = sheetNames_;
    const std::string name = sheetNames_.nameFor(pair.DisplayName);
    sheetNames_ = namesBefore;
    if (!firstSheet_ && diff_.sheet(name) != nullptr) return false;
    ReadProgress progress(in_.control);
    auto oldStream = src_.streamSheet(pair.SrcSheet, progress.watcher(0));
    if (!oldStream) return false;
    auto newStream = cmp_.streamSheet(pair.CmpSheet, progress.watcher(1));
    if (!newStream) return false;

    const WorkbookWriter::Checkpoint checkpoint = diff_.checkpoint();
    const bool wasFirst = firstSheet_;
    WorksheetWriter& out = outputSheet(pair);
    out.beginStreaming();
    styles_.beginDeferring();
    const SheetData noRowsYet;
    SheetDiff diff(pair.DisplayName, noRowsYet, out, styles_,
                   MarkSettings{in_.keepOriginalFormat, in_.showOldInComment, highlightStyleId_}, logStorage());
    StyleCarrier* styles = in_.keepOriginalFormat ? &styles_ : nullptr;
    const StreamOutcome outcome =
        matched ? compareMatchedStreamed(**oldStream, **newStream, options, diff, out, styles, progress, log_)
                : compareStreamed(**oldStream, **newStream, diff, out, styles, progress);
    oldStream->reset();
    newStream->reset();
    if (outcome.end == StreamEnd::Done && !cancelled()) {
        out.endStreaming(styles_.endDeferring());
        finishPair(pair, diff);
        return true;
    }
    // Nothing of the pair stays: no sheet, no text, no format, no sheet name.
    styles_.dropDeferred();
    undoOutputSheet(wasFirst);
    diff_.rollBack(checkpoint);
    sheetNames_ = namesBefore;
    if (cancelled()) return true;
    switch (outcome.end) {
    case StreamEnd::OldFailed:
        log_("读取源 Excel Sheet '" + pair.SrcSheet + "' 失败: " + outcome.message + "\n");
        return true;
    case StreamEnd::NewFailed:
        log_("读取对比 Excel Sheet '" + pair.CmpSheet + "' 失败: " + outcome.message + "\n");
        return true;
    default:
        return false;
    }
}

// The output sheet of the pair goes; the first one leaves the workbook's first sheet as it was.
void Comparison::undoOutputSheet(bool wasFirst) {
    if (!wasFirst) return dropOutputSheet();
    dropOutputSheet();
    if (diff_.sheet("Sheet1") == nullptr) (void)diff_.addSheet("Sheet1");
    firstSheet_ = true;
}

xlsx::ReadWatcher Comparison::watcher(int side) const {
    RunControl* control = in_.control;
    if (control == nullptr) return {};
    return [control, side](std::uint64_t done, std::uint64_t total) { return control->readBytes(side, done, total); };
}

WorksheetWriter& Comparison::outputSheet(const SheetPair& pair) {
    const std::string name = sheetNames_.nameFor(pair.DisplayName);
    WorksheetWriter* out = nullptr;
    if (firstSheet_) {
        firstSheet_ = false;
        if (diff_.renameSheet("Sheet1", name)) out = diff_.sheet(name);
    } else if (Result<WorksheetWriter*> added = diff_.addSheet(name)) {
        out = *added;
    }
    outputName_ = out != nullptr ? out->name() : std::string();
    return out != nullptr ? *out : nowhere_;
}

Result<SheetData> Comparison::readSheet(const Workbook& book, const std::string& name, int side) const {
    return book.readSheet(name, watcher(side));
}

void Comparison::dropOutputSheet() {
    if (!outputName_.empty()) (void)diff_.removeSheet(outputName_);
    outputName_.clear();
}

// Freeing millions of texts takes a while: done on another thread, it overlaps the
// next pair or the save. Without a thread the sheets are freed here.
void Comparison::freeBeside(SheetData oldSheet, SheetData newSheet) {
    auto sheets = std::make_unique<std::pair<SheetData, SheetData>>(std::move(oldSheet), std::move(newSheet));
    try {
        freeing_.push_back(std::async(std::launch::async, [sheets = std::move(sheets)]() mutable { sheets.reset(); }));
    } catch (const std::system_error&) {
    }
}

Result<xlsx::Fill> highlightFill(const std::string& colorCode) {
    const std::optional<std::uint32_t> argb = xlsx::parseColorCode(colorCode);
    if (!argb) return makeError(messages::invalidColorCode(colorCode));
    xlsx::Fill fill;
    fill.patternType = "solid";
    fill.fgColor = xlsx::Color::rgb(*argb);
    return fill;
}

Status saveWatched(WorkbookWriter& diff, const std::string& path, RunControl* control, bool cancellable) {
    if (control == nullptr) return diff.save(path);
    return diff.save(path, [control, cancellable](std::uint64_t row, std::uint64_t rowCount) {
        return control->wroteRow(row, rowCount, cancellable);
    });
}

Status stopped(RunControl& control, CancelReport report) {
    control.markStopped(std::move(report));
    return makeError("已取消");
}

// The diff workbook and the log text file; for inputs with an open password the
// encrypted diff workbook alone, the log in a sheet of its own. A save that may be
// cancelled ends as a cancelled run when the user stops it.
Status saveOutputs(const CompareInputs& in, const LogSink& log, const Comparison& comparison, WorkbookWriter& diff,
                   bool cancellable) {
    // Nothing is written when the log is not whole.
    if (comparison.logLost()) return fail(log, "写入日志 TXT 文件失败: " + messages::logTextLost());
    if (in.protectsOutput()) {
        log("输入工作簿设有密码：差异日志写入差异 Excel 文件的“" + std::string(kLogSheetName) + "”工作表，不另存 TXT 文件\n");
        if (Status saved = saveProtected(diff, comparison.logText(), in.outExcelFile, in.outputPassword()); !saved)
            return fail(log, "保存差异 Excel 文件失败: " + saved.message());
        return {};
    }
    if (Status saved = saveWatched(diff, in.outExcelFile, in.control, cancellable); !saved) {
        if (cancellable && in.control != nullptr && in.control->cancelRequested()) return stopped(*in.control, {});
        return fail(log, "保存差异 Excel 文件失败: " + saved.message());
    }
    if (Status written = writeTextFile(in.outLogFile, comparison.logText()); !written)
        return fail(log, "写入日志 TXT 文件失败: " + written.message());
    return {};
}

// After a cancel: the pairs finished before it are saved as a whole run's are;
// a second cancel no longer stops that save. Without a finished pair nothing is written.
Status keepFinishedPairs(const CompareInputs& in, const LogSink& log, const Comparison& comparison,
                         WorkbookWriter& diff) {
    CancelReport report{comparison.finishedPairs(), false};
    if (report.finishedPairs.empty()) return stopped(*in.control, std::move(report));
    log("\n\n --------- 总差异数：" + std::to_string(comparison.totalDiffCount()) + " -------- \n");
    if (Status saved = saveOutputs(in, log, comparison, diff, false); !saved) return saved;
    report.outputsWritten = true;
    return stopped(*in.control, std::move(report));
}

// A workbook's shared strings as texts the diff workbook may point at.
class SharedStringTable final : public xlsx::TextTable {
public:
    explicit SharedStringTable(const xlsx::SharedStrings& strings) : strings_(strings) {}
    std::size_t size() const override { return strings_.size(); }
    std::string_view at(std::uint32_t index) const override { return strings_.at(index); }

private:
    const xlsx::SharedStrings& strings_;
};

}  // namespace

Status CompareFlexibleSheetPairs(const CompareInputs& in, const LogSink& log) {
    if (in.sheetPairs.empty()) return makeError("没有设置Sheet对比对");

    // Both workbooks open side by side; the old one's failure is reported first.
    xlsx::WorkbookAccess srcAccess, cmpAccess;
    std::future<Result<Workbook>> cmpOpening =
        startBeside([&] { return xlsx::openWorkbook(in.cmpFile, in.cmpPassword, cmpAccess); });
    Result<Workbook> src = xlsx::openWorkbook(in.srcFile, in.srcPassword, srcAccess);
    Result<Workbook> cmp = cmpOpening.get();
    if (!src) return fail(log, "打开源 Excel 出错: " + src.message());
    if (!cmp) return fail(log, "打开对比 Excel 出错: " + cmp.message());
    // The old workbook reads the texts both hold from the new one, which outlives it.
    std::optional<Workbook> newBook(std::move(*cmp));
    std::optional<Workbook> oldBook(std::move(*src));
    oldBook->shareTextsWith(*newBook);

    WorkbookWriter diff;
    // An encrypted diff workbook never has its rows in a scratch file on disk.
    if (in.protectsOutput()) diff.keepRowsInMemory();
    // The new sheets' texts that are the new workbook's shared strings are written
    // as references to them, not copied: the new workbook stays open until the save.
    const SharedStringTable newTexts(newBook->sharedStrings());
    diff.borrowTexts(newTexts);
    const Result<xlsx::Fill> fill = highlightFill(in.highlightClr);
    if (!fill) return fail(log, "创建样式失败: " + fill.message());
    xlsx::Style highlight;
    highlight.fill = *fill;
    const Result<int> styleID = diff.createStyle(highlight);
    if (!styleID) return fail(log, "创建样式失败: " + styleID.message());

    log("开始灵活对比 " + std::to_string(in.sheetPairs.size()) + " 个Sheet对..\n");
    Comparison comparison(in, log, *oldBook, *newBook, diff, *fill, *styleID);
    const int pairCount = static_cast<int>(in.sheetPairs.size());
    for (int i = 0; i < pairCount && !comparison.cancelled(); ++i) {
        const SheetPair& pair = in.sheetPairs[std::size_t(i)];
        if (in.control != nullptr) in.control->beginPair(i + 1, pairCount, pair.DisplayName);
        comparison.comparePair(pair);
    }
    // Nothing reads the old workbook once the pairs are done: its shared strings
    // and formats leave memory before the diff workbook is saved.
    oldBook.reset();
    if (comparison.cancelled()) return keepFinishedPairs(in, log, comparison, diff);
    log("\n\n --------- 总差异数：" + std::to_string(comparison.totalDiffCount()) + " -------- \n");
    return saveOutputs(in, log, comparison, diff, true);
}

}  // namespace sw
