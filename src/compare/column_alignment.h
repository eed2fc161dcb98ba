#pragma once
// Which columns of an old and a new sheet correspond, so that a column inserted
// or deleted in the middle of a table does not make every cell right of it look
// changed. Each column gets one signature: its header text when both sheets
// have a header row (their first non-empty row, its texts unique on each side),
// else a hash of the column's texts. The signatures are aligned as rows are;
// columns left over between two matched ones are paired where their contents
// look alike (row by row, or as sets of texts). The grids are only read, never
// copied.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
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

// The same from what the alignment looks at in each sheet, for sheets not held whole:
struct ColumnSide {
    std::int32_t width = 0;                  // columnCount
    std::int32_t firstFilledRow = kNoRow;    // a header row when its texts are unique on both sides
    xlsx::TextGrid::Row headerRow;           // the texts of that row
    std::vector<std::uint64_t> contentSignatures;  // ColumnSignatures::finish
    const xlsx::TextGrid& sampledRows;       // rows 0, step, 2 step, ... (sampleStep) of the sheet
    std::function<std::vector<std::uint64_t>(std::int32_t col)> sketchOf;  // the column's sketch (addToSketch)
};
ColumnMap alignColumns(const ColumnSide& oldSide, const ColumnSide& newSide);

// A hash of each column's non-empty texts in order, the rows added one by one.
class ColumnSignatures {
public:
    void add(xlsx::TextGrid::Row row);
    std::vector<std::uint64_t> finish(std::int32_t width) const;

private:
    std::vector<std::uint64_t> hashes_;
};
// The smallest hashes of a column's distinct non-empty texts, ascending: a
// sample of its set of texts that two columns can be compared on (bottom-k),
// the texts added one by one.
inline constexpr std::size_t kSketchSize = 64;
void addToSketch(std::vector<std::uint64_t>& sketch, std::string_view text);
// The distance of the rows sampled for comparing columns by position.
std::size_t sampleStep(std::size_t oldRowCount, std::size_t newRowCount);

// What names an old column in the log: its header text, else (no header row, or
// an empty header cell) its first non-empty text.
std::string columnCaption(const xlsx::TextGrid& oldRows, std::int32_t col, std::int32_t headerRow);

// The non-empty texts of a column.
int filledCells(const xlsx::TextGrid& grid, std::int32_t col);

// What the log and the comments tell of the deleted columns, in the map's order:
// each one's caption and its number of non-empty texts.
struct DeletedColumnFacts {
    std::vector<std::string> captions;
    std::vector<int> filled;
};
DeletedColumnFacts deletedColumnFacts(const xlsx::TextGrid& oldRows, const ColumnMap& map);

}  // namespace sw
