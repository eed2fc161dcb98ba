// The start button: the checks and the markers come from the shared run logic;
// the comparison itself runs on a worker thread while a modal progress dialog
// blocks the window, so the window keeps repainting, the log box fills as the
// comparison writes and the dialog's bar moves; its cancel button stops the run,
// and so does closing the window, which then closes once the run has stopped.
#include <QCheckBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMetaObject>
#include <utility>

#include "app/app.h"
#include "app/busy_indicator.h"
#include "platform/console.h"

namespace sw {

void ExcelCompareApp::compareFunc() {
    if (runInProgress_) return;
    RunRequest request;
    request.srcFile = srcFile;
    request.cmpFile = cmpFile;
    request.srcPassword = srcPassword;
    request.cmpPassword = cmpPassword;
    request.sheetPairs = sheetPairs;
    request.outDir = outDir;
    request.colorText = colorEntry->text().toUtf8().toStdString();
    request.showOldInComment = showOldInComment;
    request.keepOriginalFormat = keepOriginalFormat;
    request.alignRows = alignRows;
    request.alignColumns = alignColumns;
    request.keyColumns = keyColumns;

    const LogSink log = [this](std::string_view text) { appendLog(text); };
    PrepareOutcome outcome = prepareRun(request, log, services_.clock);
    if (outcome.highlightClr) highlightClr = *outcome.highlightClr;
    if (!outcome.run) {
        dialogs().showError(myWindow, outcome.errorMessage);
        return;
    }
    outExcelFile = outcome.run->inputs.outExcelFile;
    outLogFile = outcome.run->inputs.outLogFile;

    runInProgress_ = true;
    if (worker_.joinable()) worker_.join();
    // Every message posted below, and the final outcome after them, reaches the
    // window in the order written: they share one queue to the UI thread.
    QObject* ui = myWindow;
    control_ = std::make_unique<RunControl>([this, ui](const RunProgress& progress) {
        QMetaObject::invokeMethod(
            ui, [this, progress] { if (busy_) busy_->showProgress(progress); }, Qt::QueuedConnection);
    });
    outcome.run->inputs.control = control_.get();
    busy_ = new BusyIndicator(myWindow, [control = control_.get()] { control->cancel(); });
    busy_->show();

    worker_ = std::thread([this, ui, run = std::move(*outcome.run)] {
        const LogSink workerLog = [this, ui](std::string_view text) {
            platform::writeStdout(text);
            QString line = QString::fromUtf8(text.data(), qsizetype(text.size()));
            QMetaObject::invokeMethod(ui, [this, line] { appendToLogBox(line); }, Qt::QueuedConnection);
        };
        Status result = CompareFlexibleSheetPairs(run.inputs, workerLog);
        QMetaObject::invokeMethod(
            ui, [this, run, result] { finishCompare(run, result); }, Qt::QueuedConnection);
    });
}

bool ExcelCompareApp::holdCloseForRun() {
    if (!runInProgress_) return false;
    closeWhenStopped_ = true;
    busy_->cancelForClose();
    return true;
}

void ExcelCompareApp::finishCompare(const PreparedRun& run, const Status& result) {
    if (worker_.joinable()) worker_.join();
    busy_->hide();
    busy_->deleteLater();
    busy_ = nullptr;
    runInProgress_ = false;
    // A window closed during the run asks nothing more: the log tells the outcome.
    const bool closing = std::exchange(closeWhenStopped_, false);

    const LogSink log = [this](std::string_view text) { appendLog(text); };
    if (control_->stopped()) {
        const CancelReport report = control_->report();
        if (!report.outputsWritten) {
            outExcelFile.clear();
            outLogFile.clear();
        }
        finishCancelledRun(run, report, log);
    } else {
        if (!result && !closing) dialogs().showError(myWindow, result.message());
        finishRun(run, result, log, services_.clock);
        if (result && !closing) Success();
    }
    if (closing) myWindow->close();
}

}  // namespace sw
