#include "compare/streamed_pair.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "compare/window_copy.h"

namespace sw {

using xlsx::SheetWindow;

// Only a sheet whose reading has ended is asked why: the other one's reader may still be at work.
StreamOutcome readingFailed(xlsx::SheetStream& oldSheet, xlsx::SheetStream& newSheet, bool oldEnded) {
    if (oldEnded) {
        if (oldSheet.notWindowable()) return {StreamEnd::NotWindowable, {}};
        return {StreamEnd::OldFailed, oldSheet.status().message()};
    }
    if (newSheet.notWindowable()) return {StreamEnd::NotWindowable, {}};
    // The old sheet's failure is the one reported, even where it comes later in its part.
    while (oldSheet.next() != nullptr) {
    }
    if (oldSheet.notWindowable()) return {StreamEnd::NotWindowable, {}};
    if (!oldSheet.status()) return {StreamEnd::OldFailed, oldSheet.status().message()};
    return {StreamEnd::NewFailed, newSheet.status().message()};
}

xlsx::ReadWatcher ReadProgress::watcher(int side) {
    if (control_ == nullptr) return {};
    return [this, side](std::uint64_t done, std::uint64_t total) {
        done_[side] = done;
        total_[side] = total;
        return !control_->cancelRequested();
    };
}

bool ReadProgress::report() const {
    if (control_ == nullptr) return true;
    const std::uint64_t done = done_[0] + done_[1], total = total_[0] + total_[1];
    return control_->comparedWhileReading(done, secondWalk_ ? 2 * total : total);
}

bool ReadProgress::reportSecondWalk(std::uint64_t done, std::uint64_t total) const {
    if (control_ == nullptr) return true;
    const std::uint64_t read = std::max<std::uint64_t>(1, total_[0] + total_[1]);
    return control_->comparedWhileReading(read + (total == 0 ? read : done * read / total), 2 * read);
}

StreamOutcome compareStreamed(xlsx::SheetStream& oldSheet, xlsx::SheetStream& newSheet, SheetDiff& diff,
                              xlsx::WorksheetWriter& out, StyleCarrier* styles, const ReadProgress& progress) {
    HeightCopy heights;
    std::vector<std::string_view> texts;
    const SheetWindow* oldWindow = oldSheet.next();
    const SheetWindow* newWindow = nullptr;
    int row = 1;
    for (;;) {
        if (oldWindow == nullptr) return readingFailed(oldSheet, newSheet, true);
        if (oldWindow->endRow != 0 && row >= oldWindow->endRow) {
            oldWindow = oldSheet.next();
            continue;
        }
        if (newWindow == nullptr || (newWindow->endRow != 0 && row >= newWindow->endRow)) {
            newWindow = newSheet.next();
            if (newWindow == nullptr) return readingFailed(oldSheet, newSheet, false);
            diff.readFormatsFrom(newWindow->data);
            if (styles != nullptr) heights.take(newWindow->data, out);
            continue;
        }
        const bool bothLast = oldWindow->endRow == 0 && newWindow->endRow == 0;
        const int until = bothLast ? std::max(endOf(*oldWindow), endOf(*newWindow))
                                   : std::min(oldWindow->endRow != 0 ? oldWindow->endRow : INT_MAX,
                                              newWindow->endRow != 0 ? newWindow->endRow : INT_MAX);
        if (row >= until) break;
        copyRows(newWindow->data, row, until, out, styles, texts);
        for (; row < until; ++row) diff.compareRows(rowAt(oldWindow->data, row), rowAt(newWindow->data, row), row);
        // Rows after the new sheet's last text wait for their heights until its last window shows none come.
        const bool heightsPending = styles != nullptr && newWindow->endRow != 0;
        out.finishRowsBefore(heightsPending ? std::min(row, heights.settledBefore()) : row);
        if (!progress.report()) return {StreamEnd::Stopped, {}};
    }
    if (styles != nullptr) copySheetWide(newWindow->data, out);
    return {};
}

}  // namespace sw
