#pragma once
// Walking the rows of a sheet pair: by position, or along the rows' alignment
// on their contents, so inserted and deleted rows show as such.

#include <cstdint>
#include <functional>
#include <vector>

#include "compare/compare.h"
#include "compare/diff_comments.h"
#include "compare/key_matching.h"
#include "compare/row_alignment.h"
#include "compare/sheet_diff.h"
#include "xlsx/read/text_grid.h"

namespace sw {

// Row n of the old grid against row n of the new one, for every row of either.
void comparePositional(const xlsx::TextGrid& oldRows, const xlsx::TextGrid& newRows, SheetDiff& diff);

// Corresponding rows against each other, inserted rows against an empty row,
// deleted rows logged where they would have been. A stretch paired by position
// because aligning it would cost too much is said so in the log text and in `log`.
// Each new row against its old row by key, or against an empty row; the deleted
// old rows logged after them, in old order, and noted on the last row's first cell.
void compareByKey(const xlsx::TextGrid& oldRows, const xlsx::TextGrid& newRows, const KeyMatch& match,
                  SheetDiff& diff);

// With the diff's columns mapped, rows are aligned on their matched columns only.
void compareAligned(const xlsx::TextGrid& oldRows, const xlsx::TextGrid& newRows, SheetDiff& diff,
                    const LogSink& log);

// Walks the steps of an alignment in order, the new rows as they come: each new
// row against its old row, or against an empty one when it was inserted;
// deleted rows logged where they would have been, waiting for the next new
// row, whose first cell names them (those at the end go with the last new row).
class AlignedWalk {
public:
    using NewRowAt = std::function<xlsx::TextGrid::Row(std::int32_t row)>;

    // `alignment` must outlive the walk.
    AlignedWalk(const RowAlignment& alignment, OldRows oldRows, SheetDiff& diff, const LogSink& log);
    // The steps up to new row `newRowEnd` (from 0, excluded); `newRowAt` gives those rows.
    void walkBefore(std::int32_t newRowEnd, const NewRowAt& newRowAt);
    // After the last step.
    void finish();

private:
    void notePositional(const PositionalGap& gap);
    void deletedRow(std::int32_t oldRow);
    void newRow(RowLink link, xlsx::TextGrid::Row newRow);

    const RowAlignment& alignment_;
    OldRows oldRows_;
    SheetDiff& diff_;
    const LogSink& log_;
    std::size_t lastNew_;  // the last step with a new row; links.size() when none has
    std::size_t next_ = 0;
    std::vector<PositionalGap>::const_iterator gap_;
    std::vector<std::int32_t> deleted_;
};

}  // namespace sw
