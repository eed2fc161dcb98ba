#pragma once
// Which columns of an old and a new sheet correspond, so that a column inserted
// or deleted in the middle of a table does not make every cell right of it look
// changed. Each column gets one signature: its header text when both sheets
// have a header row (their first non-empty row, its texts unique on each side),
// else a hash of the column's texts. The signatures are aligned as rows are;
// columns left over between two matched ones are paired where their contents
// look alike (row by row, or as sets of texts). The grids are only read, never
// copied.

#include <cstdint>
#include <string>
#include <vector>

#include "compare/row_alignment.h"
#include "xlsx/read/text_grid.h"

namespace sw {

struct ColumnMap {
    // For each column of the new sheet (from 0): its old column, or kNoRow when inserted.
    std::vector<std::int32_t> oldOfNew;
    // Old columns gone from the new sheet, in order, and for each the new column
    // that follows it (oldOfNew.size() when none does).
    std::vector<std::int32_t> deleted;
    std::vector<std::int32_t> deletedBefore;
    // The matched columns in the new sheet's order: old and new indices side by side.
    std::vector<std::int32_t> matchedOld;
    std::vector<std::int32_t> matchedNew;
    // The header rows (from 0), kNoRow when the sheets have none.
    std::int32_t oldHeaderRow = kNoRow;
    std::int32_t newHeaderRow = kNoRow;

    // Every column matched with the one at its own place: nothing to map.
    bool identity() const;
};

// The number of columns of the grid: its longest row's length.
std::int32_t columnCount(const xlsx::TextGrid& grid);

// The first row (from 0) holding a non-empty text; kNoRow when none does.
std::int32_t firstFilledRow(const xlsx::TextGrid& grid);

ColumnMap alignColumns(const xlsx::TextGrid& oldRows, const xlsx::TextGrid& newRows);

// What names an old column in the log: its header text, else (no header row, or
// an empty header cell) its first non-empty text.
std::string columnCaption(const xlsx::TextGrid& oldRows, std::int32_t col, std::int32_t headerRow);

// The non-empty texts of a column.
int filledCells(const xlsx::TextGrid& grid, std::int32_t col);

}  // namespace sw
