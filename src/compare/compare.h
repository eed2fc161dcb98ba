#pragma once
// The sheet-pair comparison: two workbooks in, a diff workbook and a log text file out.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compare/run_control.h"
#include "compare/sheet_pair.h"
#include "xlsx/base/result.h"

namespace sw {

// Receives every progress message exactly as it should appear (no line end added).
using LogSink = std::function<void(std::string_view)>;

struct CompareInputs {
    std::string srcFile;
    std::string cmpFile;
    std::vector<SheetPair> sheetPairs;
    std::string highlightClr;  // already checked: "#" and six or three hex digits
    bool keepOriginalFormat = true;
    bool showOldInComment = false;
    // Match rows on their contents, so inserted and deleted rows are found;
    // off: row n of the old sheet is compared with row n of the new one.
    bool alignRows = false;
    // Match columns on their contents, so inserted and deleted columns are found.
    bool alignColumns = false;
    // Match rows by this key column (letters or a header text; "," joins several); empty: no key.
    std::string keyColumns;
    std::string outExcelFile;
    std::string outLogFile;
    // Hears the progress and may cancel the run; none when null. A cancelled run
    // keeps the pairs finished before it and returns an error; see RunControl::stopped.
    RunControl* control = nullptr;
    // The open passwords of inputs that need one (set only for those). With either
    // set the diff workbook is saved encrypted, holding the log in a sheet of its
    // own, and no log text file is written.
    std::optional<std::string> srcPassword;
    std::optional<std::string> cmpPassword;
    bool protectsOutput() const { return srcPassword.has_value() || cmpPassword.has_value(); }
    // The new workbook's password, else the old one's.
    const std::string& outputPassword() const { return cmpPassword ? *cmpPassword : *srcPassword; }
};

// Runs the whole comparison; on failure the error's message is the text that was logged.
Status CompareFlexibleSheetPairs(const CompareInputs& inputs, const LogSink& log);

}  // namespace sw
