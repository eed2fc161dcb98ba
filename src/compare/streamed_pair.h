#pragma once
// A sheet pair compared by position while both sheets are read: each window of
// rows is copied into the output sheet, compared and let go, so neither sheet
// nor the output sheet is ever held whole. What stays whole is small or grows
// only with the differences: the shared strings and formats of the workbooks,
// the output's shared strings, merged ranges, comments and the log.

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "compare/compare.h"
#include "compare/copy_sheet.h"
#include "compare/run_control.h"
#include "compare/sheet_diff.h"
#include "xlsx/read/sheet_stream.h"
#include "xlsx/write/workbook_writer.h"

namespace sw {

enum class StreamEnd {
    Done,
    OldFailed,      // the old sheet could not be read (whatever the new one did)
    NewFailed,
    NotWindowable,  // the pair must be read whole (a sheet's layout, no scratch file); nothing of it is kept
    Stopped,        // cancelled
};

// Bytes of the two sheet parts read so far, as their reading threads tell them.
class ReadProgress {
public:
    explicit ReadProgress(RunControl* control) : control_(control) {}
    // What the reading of side 0 (old) or 1 (new) tells; it stops once the run is cancelled.
    xlsx::ReadWatcher watcher(int side);
    // Tells the run how far both sides are; false once cancelled.
    bool report() const;
    // A comparison that walks the sheets twice: the reading is the first half
    // of the way, the second walk (`done` of `total`) the other half.
    void expectSecondWalk() { secondWalk_ = true; }
    bool reportSecondWalk(std::uint64_t done, std::uint64_t total) const;

private:
    RunControl* control_;
    bool secondWalk_ = false;
    std::atomic<std::uint64_t> done_[2] = {0, 0};
    std::atomic<std::uint64_t> total_[2] = {0, 0};
};

struct StreamOutcome {
    StreamEnd end = StreamEnd::Done;
    std::string message;  // the reading's error
};

// Writes the new sheet's copy (with its formats when `styles` is given) and the
// differences into `out`, inside its beginStreaming/endStreaming; the caller ends
// the streaming, or drops the sheet when the outcome is not Done.
StreamOutcome compareStreamed(xlsx::SheetStream& oldSheet, xlsx::SheetStream& newSheet, SheetDiff& diff,
                              xlsx::WorksheetWriter& out, StyleCarrier* styles, const ReadProgress& progress);

// The reading of a sheet pair failed: why, as a whole reading would say it
// (the old sheet's failure first, even where it comes later in its part).
// `oldEnded`: the old sheet's reading is the one that ended.
StreamOutcome readingFailed(xlsx::SheetStream& oldSheet, xlsx::SheetStream& newSheet, bool oldEnded);

}  // namespace sw
