#pragma once
// The differences of one sheet pair: changed cells marked in the pair's output
// sheet, and the pair's log lines and count of differences.

#include <string>
#include <string_view>

#include "compare/copy_sheet.h"
#include "compare/diff_comments.h"
#include "compare/run_control.h"
#include "xlsx/read/text_grid.h"
#include "xlsx/read/workbook.h"
#include "xlsx/write/workbook_writer.h"

namespace sw {

struct MarkSettings {
    bool keepOriginalFormat = true;
    bool showOldInComment = false;
    int highlightStyleId = 0;
};

class SheetDiff {
public:
    SheetDiff(std::string_view displayName, const xlsx::SheetData& cmpSheet, xlsx::WorksheetWriter& out,
              StyleCarrier& styles, const MarkSettings& settings);

    // Compares the two rows column by column; each difference gets its log line
    // and is marked in output row `row` (from 1). With the comment option on,
    // the row's first cell also names `deletedBefore` when given.
    void compareRows(xlsx::TextGrid::Row oldRow, xlsx::TextGrid::Row newRow, int row,
                     const DeletedRows* deletedBefore = nullptr);

    // Reports each compared row to `control`; once it is cancelled, compareRows does nothing.
    void watch(RunControl* control, std::uint64_t rowCount) {
        control_ = control;
        rowCount_ = rowCount;
    }

    // An old row gone from the new sheet: one log line, its non-empty texts counted.
    void logDeletedRow(xlsx::TextGrid::Row oldRow, int oldRowNumber);

    // A line of the log text file that is no difference.
    void appendLine(std::string_view line) { log_ += line; }

    const std::string& log() const { return log_; }
    int count() const { return count_; }

private:
    void markChange(int col, int row, std::string_view oldVal, const DeletedRows* deletedBefore);

    const std::string prefix_;  // "[DisplayName] "
    const xlsx::SheetData& cmpSheet_;
    xlsx::WorksheetWriter& out_;
    StyleCarrier& styles_;
    MarkSettings settings_;
    std::string log_;
    int count_ = 0;
    RunControl* control_ = nullptr;
    std::uint64_t rowCount_ = 0;
};

}  // namespace sw
