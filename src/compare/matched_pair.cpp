#include "compare/matched_pair.h"

#include <algorithm>
#include <optional>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "compare/column_alignment.h"
#include "compare/key_matching.h"
#include "compare/row_alignment.h"
#include "compare/row_comparison.h"
#include "compare/row_keys.h"
#include "compare/spilled_rows.h"
#include "compare/spilled_windows.h"
#include "compare/window_copy.h"
#include "xlsx/read/window_queue.h"

namespace sw {

using xlsx::SheetData;
using xlsx::SheetWindow;

namespace {

// What column alignment gathers of a sheet as its rows go by, and what the
// log says of the old sheet's deleted columns.
class ColumnDigest {
public:
    void add(xlsx::TextGrid::Row row) {
        signatures_.add(row);
        if (row.size() > sketches_.size()) {
            sketches_.resize(row.size());
            filled_.resize(row.size(), 0);
            firstTexts_.resize(row.size());
        }
        for (std::size_t c = 0; c < row.size(); ++c) {
            const std::string_view text = row[c];
            if (text.empty()) continue;
            addToSketch(sketches_[c], text);
            if (filled_[c]++ == 0) firstTexts_[c] = text;
        }
    }
    const ColumnSignatures& signatures() const { return signatures_; }
    std::vector<std::uint64_t> sketch(std::int32_t col) const {
        return std::size_t(col) < sketches_.size() ? sketches_[std::size_t(col)] : std::vector<std::uint64_t>();
    }
    // As deletedColumnFacts gives them for the whole sheet.
    DeletedColumnFacts deletedFacts(const ColumnMap& map, xlsx::TextGrid::Row headerRow) const {
        DeletedColumnFacts facts;
        for (const std::int32_t col : map.deleted) {
            const std::size_t c = std::size_t(col);
            const std::string_view header =
                map.oldHeaderRow != kNoRow && c < headerRow.size() ? headerRow[c] : std::string_view();
            facts.captions.emplace_back(!header.empty() ? header : c < firstTexts_.size() ? firstTexts_[c] : "");
            facts.filled.push_back(c < filled_.size() ? filled_[c] : 0);
        }
        return facts;
    }

private:
    ColumnSignatures signatures_;
    std::vector<std::vector<std::uint64_t>> sketches_;
    std::vector<int> filled_;
    std::vector<std::string> firstTexts_;
};

// What the reading keeps of a sheet: a key for each row (for an alignment on
// whole rows), the texts in a scratch file, what finding a key column or
// aligning columns looks at. Rows between windows and before a window's first
// text are empty, as in the sheet read whole. The new sheet's windows are kept
// too, for the second walk.
class SheetDigest {
public:
    SheetDigest(std::unique_ptr<SpilledRows> rows, std::unique_ptr<SpilledWindows> windows, bool rowKeys,
                bool columns)
        : rows_(std::move(rows)), windows_(std::move(windows)), rowKeys_(rowKeys),
          columns_(columns ? std::make_unique<ColumnDigest>() : nullptr) {}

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
            // Whether the row holds a text matters only until the top rows are known.
            const bool topKnown = firstFilledRow_ != kNoRow && filledInTop_ >= kHeaderSearchRows;
            const bool filled =
                !topKnown && std::any_of(row.begin(), row.end(), [](std::string_view t) { return !t.empty(); });
            if (filled && firstFilledRow_ == kNoRow) firstFilledRow_ = std::int32_t(rows_->size());
            width_ = std::max(width_, std::int32_t(row.size()));
            if (filledInTop_ < kHeaderSearchRows) {
                top_.addRow();
                for (const std::string_view text : row) top_.addEntry(text);
                filledInTop_ += filled;
            }
            row.viewsInto(texts_);
            if (rowKeys_) keys_.push_back(rowKey(texts_));
            if (columns_) columns_->add(row);
            rows_->append(texts_);
        }
    }
    // One for each row when asked for; taken once.
    std::vector<std::uint64_t> takeKeys() { return std::move(keys_); }
    SpilledRows& rows() { return *rows_; }
    std::int32_t rowCount() const { return std::int32_t(rows_->size()); }
    SpilledWindows* windows() { return windows_.get(); }
    SheetTop top() const { return SheetTop{top_, width_, firstFilledRow_}; }
    xlsx::TextGrid::Row firstFilled() const {
        return firstFilledRow_ == kNoRow ? xlsx::TextGrid::Row() : top_[std::size_t(firstFilledRow_)];
    }
    const ColumnDigest& columns() const { return *columns_; }

private:
    std::unique_ptr<SpilledRows> rows_;
    std::unique_ptr<SpilledWindows> windows_;
    bool rowKeys_;
    std::vector<std::string_view> texts_;  // of the row being taken
    std::vector<std::uint64_t> keys_;
    xlsx::TextGrid top_;
    int filledInTop_ = 0;
    std::int32_t width_ = 0;
    std::int32_t firstFilledRow_ = kNoRow;
    std::unique_ptr<ColumnDigest> columns_;
};

// Both sheets read at once, each window into its digest; no digests when the
// system gives no scratch files (the outcome says the pair is read whole).
struct Digests {
    std::unique_ptr<SheetDigest> oldRows, newRows;
};

StreamOutcome readBoth(xlsx::SheetStream& oldSheet, xlsx::SheetStream& newSheet, const GridOptions& options,
                       Digests& digests, NewSheetCopy& copy, ReadProgress& progress) {
    std::unique_ptr<SpilledRows> oldSpill = SpilledRows::open(), newSpill = SpilledRows::open();
    std::unique_ptr<SpilledWindows> newWindows = SpilledWindows::open();
    if (!oldSpill || !newSpill || !newWindows) return {StreamEnd::NotWindowable, {}};
    // Columns in their places leave the rows to be aligned on these keys.
    const bool rowKeys = options.alignRows && options.keyColumns.empty();
    digests.oldRows = std::make_unique<SheetDigest>(std::move(oldSpill), nullptr, rowKeys, options.alignColumns);
    digests.newRows =
        std::make_unique<SheetDigest>(std::move(newSpill), std::move(newWindows), rowKeys, options.alignColumns);
    progress.expectSecondWalk();
    bool oldEnded = false, newEnded = false;
    while (!oldEnded || !newEnded) {
        if (!oldEnded) {
            if (const SheetWindow* window = oldSheet.next()) digests.oldRows->take(*window);
            else if (oldSheet.status()) oldEnded = true;
            else return readingFailed(oldSheet, newSheet, true);
        }
        if (!newEnded) {
            if (const SheetWindow* window = newSheet.next()) {
                digests.newRows->take(*window);
                copy.take(*window);
            }
            else if (newSheet.status()) newEnded = true;
            else return readingFailed(oldSheet, newSheet, false);
        }
        if (!progress.report()) return {StreamEnd::Stopped, {}};
    }
    return {};
}

// The new sheet's windows from their scratch file, each visited in order until
// `visit` says stop: read back on a thread of their own, a window or two ahead
// of the visits, or here when no thread can be started. False when a scratch file failed.
bool readBackWindows(SheetDigest& newRows, const std::function<bool(const SheetWindow&)>& visit) {
    xlsx::WindowQueue queue;
    bool readBack = false;
    std::thread reader;
    try {
        reader = std::thread([&] {
            readBack = newRows.windows()->forEach(
                newRows.rows(), [&](SheetWindow& window) { return queue.hand(std::move(window)); });
            queue.end();
        });
    } catch (const std::system_error&) {
        return newRows.windows()->forEach(newRows.rows(), visit);
    }
    while (const SheetWindow* window = queue.next()) {
        if (!visit(*window)) {
            queue.abandon();
            break;
        }
    }
    reader.join();
    return readBack;
}

// The second walk: the new sheet's windows from their scratch file, each
// walked, the old rows taken from `oldFeed`. The output sheet holds the copy
// made while reading: the walk marks the changes on it.
StreamOutcome walkNewSheet(SheetDigest& newRows, SpilledRowFeed& oldFeed, RowWalk& walk, SheetDiff& diff,
                           const ReadProgress& progress) {
    int row = 1;
    bool stopped = false;
    const auto walkWindow = [&](const SheetWindow& window) {
        diff.readFormatsFrom(window.data);
        const int until = endOf(window);
        oldFeed.forget();
        walk.walkBefore(until - 1, [&](std::int32_t newRow) { return rowAt(window.data, newRow + 1); });
        row = std::max(row, until);
        if (window.endRow == 0) {
            oldFeed.forget();
            walk.finish();
        }
        stopped = !progress.reportSecondWalk(std::uint64_t(row - 1), newRows.rows().size());
        return !stopped && !oldFeed.failed();
    };
    // Without its scratch files the pair is compared as read whole.
    if (!readBackWindows(newRows, walkWindow) || oldFeed.failed()) return {StreamEnd::NotWindowable, {}};
    if (stopped) return {StreamEnd::Stopped, {}};
    return {};
}

// Rows read back from a scratch file for a computation, a few at a time: each
// row's key, or the similarity of two rows; `failed` once a scratch file failed.
class SpilledRowCheck {
public:
    SpilledRowCheck(SpilledRows& oldRows, SpilledRows& newRows, const ColumnMap* columns)
        : oldRows_(oldRows), newRows_(newRows), columns_(columns) {}

    // The keys of rows `which` (all rows when null), over the matched columns when mapped.
    std::vector<std::uint64_t> keysOf(bool oldSide, const std::vector<std::int32_t>* which) {
        SpilledRows& rows = oldSide ? oldRows_ : newRows_;
        const std::size_t count = which ? which->size() : rows.size();
        std::vector<std::uint64_t> keys;
        keys.reserve(count);
        SpilledRowFeed feed(rows);
        for (std::size_t i = 0; i < count; ++i) {
            if (i % 1024 == 0) feed.forget();
            const xlsx::TextGrid::Row row = feed.row(which ? (*which)[i] : std::int32_t(i));
            keys.push_back(columns_ ? rowKey(row, oldSide ? columns_->matchedOld : columns_->matchedNew)
                                    : rowKey(row));
        }
        failed_ = failed_ || feed.failed();
        return keys;
    }

    bool similar(std::int32_t oldRow, std::int32_t newRow) {
        xlsx::TextGrid::Row oldTexts, newTexts;
        if (!oldRows_.view(oldRow, oldChunk_, oldTexts) || !newRows_.view(newRow, newChunk_, newTexts)) failed_ = true;
        if (failed_) return false;
        return columns_ ? similarRows(oldTexts, columns_->matchedOld, newTexts, columns_->matchedNew)
                        : similarRows(oldTexts, newTexts);
    }
    bool failed() const { return failed_; }

private:
    SpilledRows& oldRows_;
    SpilledRows& newRows_;
    const ColumnMap* columns_;
    SpilledRows::Chunk oldChunk_, newChunk_;
    bool failed_ = false;
};

// Each row's key texts, read back from the scratch file in order.
bool readKeyTexts(SpilledRows& rows, KeyTexts& keys, const std::vector<std::int32_t>& cols) {
    keys.reserveRows(rows.size());
    std::vector<std::string_view> texts;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (!rows.read(std::int32_t(r), texts)) return false;
        for (const std::int32_t col : cols) keys.add(std::size_t(col) < texts.size() ? texts[std::size_t(col)] : "");
    }
    return true;
}

// The rows of both sheets sampled for comparing columns by position.
bool readSampledRows(SpilledRows& rows, std::size_t step, xlsx::TextGrid& sampled) {
    std::vector<std::string_view> texts;
    for (std::size_t r = 0; r < rows.size(); r += step) {
        if (!rows.read(std::int32_t(r), texts)) return false;
        sampled.addRow();
        for (const std::string_view text : texts) sampled.addEntry(text);
    }
    return true;
}

// The columns aligned from what the reading gathered; nothing when a scratch file failed.
std::optional<ColumnMap> alignSpilledColumns(SheetDigest& oldRows, SheetDigest& newRows) {
    const std::size_t step = sampleStep(oldRows.rows().size(), newRows.rows().size());
    xlsx::TextGrid oldSampled, newSampled;
    if (!readSampledRows(oldRows.rows(), step, oldSampled) || !readSampledRows(newRows.rows(), step, newSampled))
        return std::nullopt;
    const auto sideOf = [](const SheetDigest& digest, const xlsx::TextGrid& sampled) {
        const ColumnDigest& columns = digest.columns();
        return ColumnSide{digest.top().width, digest.top().firstFilledRow, digest.firstFilled(),
                          columns.signatures().finish(digest.top().width), sampled,
                          [&columns](std::int32_t col) { return columns.sketch(col); }};
    };
    return alignColumns(sideOf(oldRows, oldSampled), sideOf(newRows, newSampled));
}

}  // namespace

StreamOutcome compareMatchedStreamed(xlsx::SheetStream& oldSheet, xlsx::SheetStream& newSheet,
                                     const GridOptions& options, SheetDiff& diff, xlsx::WorksheetWriter& out,
                                     StyleCarrier* styles, ReadProgress& progress, const LogSink& log) {
    const StreamOutcome readWhole{StreamEnd::NotWindowable, {}};
    Digests digests;
    NewSheetCopy copy(out, styles);
    if (StreamOutcome read = readBoth(oldSheet, newSheet, options, digests, copy, progress);
        read.end != StreamEnd::Done)
        return read;
    SheetDigest& oldRows = *digests.oldRows;
    SheetDigest& newRows = *digests.newRows;

    std::optional<ColumnMap> columns;
    if (options.alignColumns) {
        columns = alignSpilledColumns(oldRows, newRows);
        if (!columns) return readWhole;
        if (columns->identity()) columns.reset();
        else diff.useColumns(*columns, oldRows.columns().deletedFacts(*columns, oldRows.firstFilled()));
    }
    const ColumnMap* mapped = columns ? &*columns : nullptr;

    SpilledRowCheck check(oldRows.rows(), newRows.rows(), mapped);
    SpilledRowFeed oldFeed(oldRows.rows());
    const OldRows oldRowAt([&](std::int32_t row) { return oldFeed.row(row); });
    KeyMatch match;
    RowAlignment alignment;
    std::unique_ptr<RowWalk> walk;
    if (!options.keyColumns.empty()) {
        // A key not found leaves the pair to the whole reading, which says so and compares by position.
        const std::optional<KeyColumns> key = findKeyColumns(oldRows.top(), newRows.top(), options.keyColumns, mapped);
        if (!key) return readWhole;
        KeyTexts oldKeys(key->oldCols.size()), newKeys(key->newCols.size());
        if (!readKeyTexts(oldRows.rows(), oldKeys, key->oldCols) || !readKeyTexts(newRows.rows(), newKeys, key->newCols))
            return readWhole;
        match = matchKeyTexts(oldKeys, newKeys, *key,
                              [&](const std::vector<std::int32_t>& oldUnkeyed,
                                  const std::vector<std::int32_t>& newUnkeyed, KeyMatch& matched) {
                                  const std::vector<std::uint64_t> oldKeys = check.keysOf(true, &oldUnkeyed);
                                  const std::vector<std::uint64_t> newKeys = check.keysOf(false, &newUnkeyed);
                                  const RowAlignment unkeyed =
                                      alignRows(oldKeys, newKeys, [&](std::int32_t o, std::int32_t n) {
                                          return check.similar(oldUnkeyed[std::size_t(o)], newUnkeyed[std::size_t(n)]);
                                      });
                                  pairUnkeyed(unkeyed.links, oldUnkeyed, newUnkeyed, matched);
                              });
        if (match.repeated) {
            const std::string line = repeatedKeyLine(diff.prefix(), options.keyColumns);
            diff.appendLine(line);
            log(line);
        }
        walk = std::make_unique<KeyedWalk>(match, oldRowAt, diff);
    } else if (options.alignRows) {
        // The keys gathered while reading cover whole rows and go once the rows are
        // aligned; matched columns need keys over them, read back instead.
        std::vector<std::uint64_t> oldKeys = oldRows.takeKeys(), newKeys = newRows.takeKeys();
        if (mapped) {
            oldKeys = check.keysOf(true, nullptr);
            newKeys = check.keysOf(false, nullptr);
        }
        alignment = alignRows(oldKeys, newKeys, [&](std::int32_t o, std::int32_t n) { return check.similar(o, n); });
        walk = std::make_unique<AlignedWalk>(alignment, oldRowAt, diff, log);
    } else {
        walk = std::make_unique<PositionalWalk>(oldRows.rowCount(), newRows.rowCount(), oldRowAt, diff);
    }
    if (check.failed()) return readWhole;
    return walkNewSheet(newRows, oldFeed, *walk, diff, progress);
}

}  // namespace sw
