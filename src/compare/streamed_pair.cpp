#include "compare/streamed_pair.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "compare/key_matching.h"
#include "compare/row_alignment.h"
#include "compare/row_comparison.h"
#include "compare/row_keys.h"
#include "compare/spilled_rows.h"
#include "compare/spilled_windows.h"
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

namespace {

// One sheet's rows as a matching needs them: a key each in memory (for an
// alignment), the texts in a scratch file, and what finding a key column looks at. Rows between
// windows and before a window's first text are empty, as in the sheet read
// whole. The new sheet's windows are kept too, for the second walk.
class SheetDigest {
public:
    SheetDigest(std::unique_ptr<SpilledRows> rows, std::unique_ptr<SpilledWindows> windows, bool rowKeys)
        : rows_(std::move(rows)), windows_(std::move(windows)), rowKeys_(rowKeys) {}

    void take(const SheetWindow& window) {
        const SheetData& data = window.data;
        if (windows_) windows_->append(window);
        if (data.rows.empty()) return;
        const auto before = static_cast<std::size_t>(data.firstRow - 1);
        if (before > rows_->size()) {
            const std::size_t empty = before - rows_->size();
            if (rowKeys_) keys_.insert(keys_.end(), empty, rowKey(xlsx::TextGrid::Row()));
            rows_->appendEmpty(empty);
            for (std::size_t i = 0; i < empty && filledInTop_ < kHeaderSearchRows; ++i) top_.addRow();
        }
        for (const xlsx::TextGrid::Row row : data.rows) {
            const bool filled = std::any_of(row.begin(), row.end(), [](std::string_view t) { return !t.empty(); });
            if (filled && firstFilledRow_ == kNoRow) firstFilledRow_ = std::int32_t(rows_->size());
            width_ = std::max(width_, std::int32_t(row.size()));
            if (filledInTop_ < kHeaderSearchRows) {
                top_.addRow();
                for (const std::string_view text : row) top_.addEntry(text);
                filledInTop_ += filled;
            }
            if (rowKeys_) keys_.push_back(rowKey(row));
            rows_->append(row);
        }
    }
    // One for each row when asked for.
    const std::vector<std::uint64_t>& keys() const { return keys_; }
    SpilledRows& rows() { return *rows_; }
    SpilledWindows* windows() { return windows_.get(); }
    SheetTop top() const { return SheetTop{top_, width_, firstFilledRow_}; }

private:
    std::unique_ptr<SpilledRows> rows_;
    std::unique_ptr<SpilledWindows> windows_;
    bool rowKeys_;
    std::vector<std::uint64_t> keys_;
    xlsx::TextGrid top_;
    int filledInTop_ = 0;
    std::int32_t width_ = 0;
    std::int32_t firstFilledRow_ = kNoRow;
};

// Both sheets read at once, each window into its digest; null digests when the
// system gives no scratch files (the outcome says the pair is read whole).
struct Digests {
    std::unique_ptr<SheetDigest> oldRows, newRows;
};

StreamOutcome readBoth(xlsx::SheetStream& oldSheet, xlsx::SheetStream& newSheet, bool rowKeys, Digests& digests,
                       ReadProgress& progress) {
    std::unique_ptr<SpilledRows> oldSpill = SpilledRows::open(), newSpill = SpilledRows::open();
    std::unique_ptr<SpilledWindows> newWindows = SpilledWindows::open();
    if (!oldSpill || !newSpill || !newWindows) return {StreamEnd::NotWindowable, {}};
    digests.oldRows = std::make_unique<SheetDigest>(std::move(oldSpill), nullptr, rowKeys);
    digests.newRows = std::make_unique<SheetDigest>(std::move(newSpill), std::move(newWindows), rowKeys);
    progress.expectSecondWalk();
    bool oldEnded = false, newEnded = false;
    while (!oldEnded || !newEnded) {
        if (!oldEnded) {
            if (const SheetWindow* window = oldSheet.next()) digests.oldRows->take(*window);
            else if (oldSheet.status()) oldEnded = true;
            else return failed(oldSheet, newSheet, true);
        }
        if (!newEnded) {
            if (const SheetWindow* window = newSheet.next()) digests.newRows->take(*window);
            else if (newSheet.status()) newEnded = true;
            else return failed(oldSheet, newSheet, false);
        }
        if (!progress.report()) return {StreamEnd::Stopped, {}};
    }
    return {};
}

// The second walk: the new sheet's windows from their scratch file, each copied
// into the output sheet and walked, the old rows taken from `oldFeed`.
StreamOutcome walkNewSheet(SheetDigest& newRows, SpilledRowFeed& oldFeed, RowWalk& walk, SheetDiff& diff,
                           xlsx::WorksheetWriter& out, StyleCarrier* styles, const ReadProgress& progress) {
    HeightCopy heights;
    std::vector<std::string_view> texts;
    int row = 1;
    bool stopped = false;
    const auto walkWindow = [&](const SheetWindow& window) {
        diff.readFormatsFrom(window.data);
        if (styles != nullptr) heights.take(window.data, out);
        const int until = endOf(window);
        copyRows(window.data, row, until, out, styles, texts);
        oldFeed.forget();
        walk.walkBefore(until - 1, [&](std::int32_t newRow) { return rowAt(window.data, newRow + 1); });
        row = std::max(row, until);
        const bool heightsPending = styles != nullptr && window.endRow != 0;
        out.finishRowsBefore(heightsPending ? std::min(row, heights.settledBefore()) : row);
        if (window.endRow == 0) {
            walk.finish();
            if (styles != nullptr) copySheetWide(window.data, out);
        }
        stopped = !progress.reportSecondWalk(std::uint64_t(row - 1), newRows.rows().size());
        return !stopped && !oldFeed.failed();
    };
    // Without its scratch files the pair is compared as read whole.
    if (!newRows.windows()->forEach(newRows.rows(), walkWindow) || oldFeed.failed())
        return {StreamEnd::NotWindowable, {}};
    if (stopped) return {StreamEnd::Stopped, {}};
    return {};
}

// Each row's key texts, read back from the scratch file in order.
bool readKeyTexts(SpilledRows& rows, const std::vector<std::int32_t>& cols, xlsx::TextGrid& keys) {
    std::vector<std::string_view> texts;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (!rows.read(std::int32_t(r), texts)) return false;
        keys.addRow();
        for (const std::int32_t col : cols) keys.addEntry(std::size_t(col) < texts.size() ? texts[std::size_t(col)] : "");
    }
    return true;
}

// Rows without a key, aligned on their texts among themselves, read back from the scratch files.
class SpilledUnkeyedAligner {
public:
    SpilledUnkeyedAligner(SpilledRows& oldRows, SpilledRows& newRows) : oldRows_(oldRows), newRows_(newRows) {}

    void operator()(const std::vector<std::int32_t>& oldUnkeyed, const std::vector<std::int32_t>& newUnkeyed,
                    KeyMatch& match) {
        const std::vector<std::uint64_t> oldKeys = keysOf(oldRows_, oldUnkeyed);
        const std::vector<std::uint64_t> newKeys = keysOf(newRows_, newUnkeyed);
        const RowAlignment alignment = alignRows(oldKeys, newKeys, [&](std::int32_t o, std::int32_t n) {
            if (!oldRows_.read(oldUnkeyed[std::size_t(o)], oldTexts_) ||
                !newRows_.read(newUnkeyed[std::size_t(n)], newTexts_))
                failed_ = true;
            return !failed_ && similarRows(oldTexts_, newTexts_);
        });
        pairUnkeyed(alignment.links, oldUnkeyed, newUnkeyed, match);
    }
    bool failed() const { return failed_; }

private:
    std::vector<std::uint64_t> keysOf(SpilledRows& rows, const std::vector<std::int32_t>& which) {
        std::vector<std::uint64_t> keys;
        keys.reserve(which.size());
        SpilledRowFeed feed(rows);
        for (std::size_t i = 0; i < which.size(); ++i) {
            if (i % 1024 == 0) feed.forget();
            keys.push_back(rowKey(feed.row(which[i])));
        }
        failed_ = failed_ || feed.failed();
        return keys;
    }

    SpilledRows& oldRows_;
    SpilledRows& newRows_;
    std::vector<std::string_view> oldTexts_, newTexts_;
    bool failed_ = false;
};

}  // namespace

StreamOutcome compareAlignedStreamed(xlsx::SheetStream& oldSheet, xlsx::SheetStream& newSheet, SheetDiff& diff,
                                     xlsx::WorksheetWriter& out, StyleCarrier* styles, ReadProgress& progress,
                                     const LogSink& log) {
    Digests digests;
    if (StreamOutcome read = readBoth(oldSheet, newSheet, true, digests, progress); read.end != StreamEnd::Done)
        return read;
    SheetDigest& oldRows = *digests.oldRows;
    SheetDigest& newRows = *digests.newRows;

    bool spillFailed = false;
    std::vector<std::string_view> oldTexts, newTexts;
    const RowAlignment alignment =
        alignRows(oldRows.keys(), newRows.keys(), [&](std::int32_t oldRow, std::int32_t newRow) {
            if (!oldRows.rows().read(oldRow, oldTexts) || !newRows.rows().read(newRow, newTexts)) spillFailed = true;
            return !spillFailed && similarRows(oldTexts, newTexts);
        });
    if (spillFailed) return {StreamEnd::NotWindowable, {}};

    SpilledRowFeed oldFeed(oldRows.rows());
    AlignedWalk walk(alignment, OldRows([&](std::int32_t row) { return oldFeed.row(row); }), diff, log);
    return walkNewSheet(newRows, oldFeed, walk, diff, out, styles, progress);
}

StreamOutcome compareKeyedStreamed(xlsx::SheetStream& oldSheet, xlsx::SheetStream& newSheet, std::string_view key,
                                   SheetDiff& diff, xlsx::WorksheetWriter& out, StyleCarrier* styles,
                                   ReadProgress& progress, const LogSink& log) {
    Digests digests;
    if (StreamOutcome read = readBoth(oldSheet, newSheet, false, digests, progress); read.end != StreamEnd::Done)
        return read;
    SheetDigest& oldRows = *digests.oldRows;
    SheetDigest& newRows = *digests.newRows;

    // A key not found leaves the pair to the whole reading, which says so and compares by position.
    const std::optional<KeyColumns> columns = findKeyColumns(oldRows.top(), newRows.top(), key, nullptr);
    if (!columns) return {StreamEnd::NotWindowable, {}};
    KeyMatch match;
    {
        xlsx::TextGrid oldKeys, newKeys;
        if (!readKeyTexts(oldRows.rows(), columns->oldCols, oldKeys) ||
            !readKeyTexts(newRows.rows(), columns->newCols, newKeys))
            return {StreamEnd::NotWindowable, {}};
        SpilledUnkeyedAligner unkeyed(oldRows.rows(), newRows.rows());
        match = matchKeyTexts(oldKeys, newKeys, *columns, std::ref(unkeyed));
        if (unkeyed.failed()) return {StreamEnd::NotWindowable, {}};
    }
    if (match.repeated) {
        const std::string line = repeatedKeyLine(diff.prefix(), key);
        diff.appendLine(line);
        log(line);
    }

    SpilledRowFeed oldFeed(oldRows.rows());
    KeyedWalk walk(match, OldRows([&](std::int32_t row) { return oldFeed.row(row); }), diff);
    return walkNewSheet(newRows, oldFeed, walk, diff, out, styles, progress);
}

}  // namespace sw
