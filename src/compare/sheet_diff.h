#pragma once
// The differences of one sheet pair: changed cells marked in the pair's output
// sheet, and the pair's log lines and count of differences.

#include <string>
#include <string_view>
#include <vector>

#include "compare/column_alignment.h"

#include "compare/copy_sheet.h"
#include "compare/diff_comments.h"
#include "compare/log_text.h"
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
              StyleCarrier& styles, const MarkSettings& settings,
              LogText::Storage logStorage = LogText::Storage::MayUseDisk);

    // Compares the two rows column by column; each difference gets its log line
    // and is marked in output row `row` (from 1). With the comment option on,
    // the row's first cell also names `deletedBefore` when given.
    void compareRows(xlsx::TextGrid::Row oldRow, xlsx::TextGrid::Row newRow, int row,
                     const DeletedRows* deletedBefore = nullptr);

    // The new sheet's formats now come from `cmpSheet` (a window of its rows), which must outlive its use.
    void readFormatsFrom(const xlsx::SheetData& cmpSheet) { cmpSheet_ = &cmpSheet; }

    // Reports each compared row to `control`; once it is cancelled, compareRows does nothing.
    void watch(RunControl* control, std::uint64_t rowCount) {
        control_ = control;
        rowCount_ = rowCount;
    }

    // An old row gone from the new sheet: one log line, its non-empty texts counted
    // (those of deleted columns not, as their columns count them).
    void logDeletedRow(xlsx::TextGrid::Row oldRow, int oldRowNumber);

    // From now on rows are compared through `columns` (which must outlive this):
    // each new column against its old column, an inserted one against the empty
    // text. Logs each deleted column and counts its non-empty texts; with the
    // comment option on, the header cell of the column after them names them.
    void useColumns(const ColumnMap& columns, DeletedColumnFacts deleted);
    const ColumnMap* columns() const { return columns_; }

    // A line of the log text file that is no difference.
    void appendLine(std::string_view line) { log_ += line; }

    const LogText& log() const { return log_; }
    const std::string& prefix() const { return prefix_; }
    int count() const { return count_; }

private:
    // Deleted columns noted on the header cell of new column `col` (from 0).
    struct ColumnNote {
        std::int32_t col;
        std::size_t first, count;  // in columns_->deleted
    };

    void compareMapped(xlsx::TextGrid::Row oldRow, xlsx::TextGrid::Row newRow, int row,
                       const DeletedRows* deletedBefore);
    void logChange(int col, int row, std::string_view oldVal, std::string_view newVal);
    void markChange(int col, int row, std::string_view oldVal, const DeletedRows* deletedBefore);
    DeletedColumns noteOf(const ColumnNote& note) const;

    const std::string prefix_;  // "[DisplayName] "
    const xlsx::SheetData* cmpSheet_;
    xlsx::WorksheetWriter& out_;
    StyleCarrier& styles_;
    MarkSettings settings_;
    LogText log_;
    int count_ = 0;
    RunControl* control_ = nullptr;
    std::uint64_t rowCount_ = 0;
    const ColumnMap* columns_ = nullptr;
    DeletedColumnFacts deleted_;               // with columns_
    int noteRow_ = 0;                          // output row of the column notes, from 1
    std::vector<ColumnNote> columnNotes_;
};

}  // namespace sw
