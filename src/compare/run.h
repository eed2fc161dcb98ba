#pragma once
// A comparison run: the checks of the inputs, the timestamped output directory,
// the output names and the start/end markers, shared by the window and the CLI.
// The comparison itself may run on another thread between prepareRun and finishRun.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "compare/compare.h"

namespace sw {

using Clock = std::function<std::chrono::system_clock::time_point()>;

struct RunRequest {
    std::string srcFile;
    std::string cmpFile;
    std::vector<SheetPair> sheetPairs;
    std::string outDir;
    std::string colorText;  // the colour entry's text as typed
    bool showOldInComment = false;
    bool keepOriginalFormat = true;
    bool alignRows = false;
    bool alignColumns = false;
    std::string keyColumns;  // as typed; blanks around it are dropped
    // Set only for an input that needs an open password (see CompareInputs).
    std::optional<std::string> srcPassword;
    std::optional<std::string> cmpPassword;
};

struct PreparedRun {
    CompareInputs inputs;  // ready for CompareFlexibleSheetPairs
};

// What a check left behind, whether or not it passed.
struct PrepareOutcome {
    std::optional<std::string> highlightClr;  // set once the colour was taken (valid or not)
    std::optional<PreparedRun> run;           // set when every check passed
    std::string errorMessage;                 // the dialog text when a check failed
};

// Checks in order, logs the mode line, takes the colour, reads the clock twice,
// creates the directory, names the outputs and logs the start marker.
PrepareOutcome prepareRun(const RunRequest& request, const LogSink& log, const Clock& clock);

// After the comparison: on failure logs "错误：%v\n" (the caller shows the dialog first);
// on success logs the two paths and the end marker.
void finishRun(const PreparedRun& run, const Status& compareResult, const LogSink& log, const Clock& clock);

// After a comparison that stopped on a cancel request (RunControl::stopped):
// logs what was kept and the cancel marker; removes the run's directory when
// nothing was written into it.
void finishCancelledRun(const PreparedRun& run, const CancelReport& report, const LogSink& log);

}  // namespace sw
