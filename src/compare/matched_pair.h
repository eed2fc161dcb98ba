#pragma once
// A sheet pair whose rows or columns are matched on their contents, or whose
// rows are matched by a key column, compared while the sheets are read.

#include "compare/compare.h"
#include "compare/copy_sheet.h"
#include "compare/grid_comparison.h"
#include "compare/sheet_diff.h"
#include "compare/streamed_pair.h"
#include "xlsx/read/sheet_stream.h"
#include "xlsx/write/workbook_writer.h"

namespace sw {

// Compared into `out` as a positional pair is (see compareStreamed), with as
// little kept: the reading keeps one key per row in memory (for an alignment
// of whole rows) and the rows (texts, and the new sheet's formats and heights)
// in scratch files, with what aligning columns and finding a key look at; each
// row's key texts come back into memory for a key match, and the rows an
// alignment compares for similarity are read back from the scratch files. A
// second walk over the new sheet's windows then writes the copy and compares
// each row with its old row, the old rows again from their scratch file. A key
// not found ends the streaming: the whole reading says so and compares by position.
StreamOutcome compareMatchedStreamed(xlsx::SheetStream& oldSheet, xlsx::SheetStream& newSheet,
                                     const GridOptions& options, SheetDiff& diff, xlsx::WorksheetWriter& out,
                                     StyleCarrier* styles, ReadProgress& progress, const LogSink& log);

}  // namespace sw
