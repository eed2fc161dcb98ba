#pragma once
// Walking the rows of a sheet pair: by position, or along the rows' alignment
// on their contents, so inserted and deleted rows show as such.

#include "compare/compare.h"
#include "compare/key_matching.h"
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

}  // namespace sw
