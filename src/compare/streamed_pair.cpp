#include "compare/streamed_pair.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "xlsx/base/cellref.h"

namespace sw {

namespace {

using xlsx::SheetData;
using xlsx::SheetWindow;

// Row heights as a copy of the whole sheet gives them: every row up to the
// last one holding a text gets its own height or the sheet's default. Rows
// after the last text seen so far wait until a later text shows they are
// inside the sheet; the end of the sheet shows they are not.
class HeightCopy {
public:
    void take(const SheetData& window, xlsx::WorksheetWriter& out) {
        const int lastText = window.firstRow + static_cast<int>(window.rows.size()) - 1;
        if (!window.rows.empty()) {
            const double defaultHeight = window.defaultRowHeightCustom ? window.defaultRowHeight : 15.0;
            auto own = waiting_.begin();
            for (int row = settledBefore_; row < window.firstRow; ++row) {
                const bool hasOwn = own != waiting_.end() && own->first == row;
                (void)out.setRowHeight(row, hasOwn ? (own++)->second : defaultHeight);
            }
            for (int row = window.firstRow; row <= lastText; ++row) (void)out.setRowHeight(row, window.rowHeight(row));
            settledBefore_ = lastText + 1;
            waiting_.clear();
        }
        const auto& heights = window.rowHeights;
        for (std::size_t i = static_cast<std::size_t>(std::max(0, lastText + 1 - window.firstRow)); i < heights.size(); ++i)
            if (heights[i] > 0) waiting_.emplace_back(window.firstRow + static_cast<int>(i), heights[i]);
    }
    // Rows before this one have their heights, or get none.
    int settledBefore() const { return settledBefore_; }

private:
    int settledBefore_ = 1;
    std::vector<std::pair<int, double>> waiting_;  // own heights of rows after the last text
};

// Rows [from, to) of the new sheet's window: texts, then formats.
void copyRows(const SheetData& window, int from, int to, xlsx::WorksheetWriter& out, StyleCarrier* styles,
              std::vector<std::string_view>& texts) {
    const int end = std::min(to, window.firstRow + static_cast<int>(window.rows.size()));
    for (int row = from; row < end; ++row) {
        window.rows[static_cast<std::size_t>(row - window.firstRow)].viewsInto(texts);
        (void)out.setTexts(1, row, texts);
        if (styles == nullptr) continue;
        for (int col = 1; col <= static_cast<int>(texts.size()); ++col)
            if (const int styleId = styles->plain(window.styleIdAt(col, row), window.isNumberUnderTextSection(col, row));
                styleId != 0)
                (void)out.setStyle(col, row, styleId);
    }
}

// What a whole copy sets before the texts: widths of every column up to the
// last one used, and the merged ranges; both are known once the sheet is read.
void copySheetWide(const SheetData& last, xlsx::WorksheetWriter& out) {
    const int cols = last.columnCount();
    for (int col = 1; col <= cols; ++col)
        if (const double width = last.columnWidth(col); width > 0) (void)out.setColumnWidth(col, col, width);
    for (const std::string& ref : last.mergedRanges())
        if (const auto range = xlsx::parseRangeReference(ref)) (void)out.merge(*range);
}

xlsx::TextGrid::Row rowAt(const SheetData& window, int row) {
    const auto index = static_cast<std::size_t>(row - window.firstRow);
    return row >= window.firstRow && index < window.rows.size() ? window.rows[index] : xlsx::TextGrid::Row();
}

// The row after the window's rows: where the next window starts, or after the last text of the last one.
int endOf(const SheetWindow& window) {
    return window.endRow != 0 ? window.endRow : window.data.firstRow + static_cast<int>(window.data.rows.size());
}

StreamOutcome failed(xlsx::SheetStream& oldSheet, xlsx::SheetStream& newSheet, bool oldEnded) {
    if (oldSheet.notWindowable() || newSheet.notWindowable()) return {StreamEnd::NotWindowable, {}};
    if (oldEnded) return {StreamEnd::OldFailed, oldSheet.status().message()};
    // The old sheet's failure is the one reported, even where it comes later in its part.
    while (oldSheet.next() != nullptr) {
    }
    if (oldSheet.notWindowable()) return {StreamEnd::NotWindowable, {}};
    if (!oldSheet.status()) return {StreamEnd::OldFailed, oldSheet.status().message()};
    return {StreamEnd::NewFailed, newSheet.status().message()};
}

}  // namespace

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
    return control_->comparedWhileReading(done_[0] + done_[1], total_[0] + total_[1]);
}

StreamOutcome compareStreamed(xlsx::SheetStream& oldSheet, xlsx::SheetStream& newSheet, SheetDiff& diff,
                              xlsx::WorksheetWriter& out, StyleCarrier* styles, const ReadProgress& progress) {
    HeightCopy heights;
    std::vector<std::string_view> texts;
    const SheetWindow* oldWindow = oldSheet.next();
    const SheetWindow* newWindow = nullptr;
    int row = 1;
    for (;;) {
        if (oldWindow == nullptr) return failed(oldSheet, newSheet, true);
        if (oldWindow->endRow != 0 && row >= oldWindow->endRow) {
            oldWindow = oldSheet.next();
            continue;
        }
        if (newWindow == nullptr || (newWindow->endRow != 0 && row >= newWindow->endRow)) {
            newWindow = newSheet.next();
            if (newWindow == nullptr) return failed(oldSheet, newSheet, false);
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
