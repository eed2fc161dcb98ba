/*
 * Collects the cells, sizes, merged ranges and comments of one sheet and hands its rows out in
 * order. Cell writes go through cellAt, which finds the cell in rows_ or, while streaming, makes a
 * patch when the row has already moved to the scratch file. forEachRow merges three sources:
 * scratch rows, the patches laid over or between them, and the rows still in memory. endStreaming
 * must come before that reading, because it supplies what the placeholder texts and deferred
 * formats stand for. Outside that patch path, touching a spilled row brings every spilled row back
 * into memory first.
 */
#include "xlsx/write/worksheet.h"

#include <algorithm>
#include <cmath>

#include "xlsx/base/limits.h"
#include "xlsx/base/text.h"
#include "xlsx/write/messages.h"
#include "xlsx/write/shared_strings.h"
#include "xlsx/write/styles.h"

namespace sw::xlsx::writer {
namespace {

// Columns and rows count from 1, and both limits are themselves valid.
bool validPosition(int col, int row) {
    return col >= 1 && col <= kMaxColumns && row >= 1 && row <= kMaxRows;
}

Status outsideSheet(int col, int row) {
    return makeError(messages::cellOutsideSheet(col, row));
}

// The row sits above the low 16 bits, so keys are unique as long as a column number fits in 16
// bits. Column 3 of row 2 gives 2 * 65536 + 3 = 131075.
std::uint64_t positionKey(int col, int row) {
    return (static_cast<std::uint64_t>(row) << 16) | static_cast<std::uint32_t>(col);
}

}  // namespace

int columnWidthPixels(double widthChars) {
    constexpr int kMaxDigitWidth = 7;
    return static_cast<int>(
        std::trunc((256 * widthChars + std::trunc(128.0 / kMaxDigitWidth)) / 256 * kMaxDigitWidth));
}

// 96 pixels to 72 points, rounded to the nearest: 15 points give 20 pixels, 15.5 points (20.67)
// give 21.
int rowHeightPixels(double heightPoints) { return static_cast<int>(std::lround(heightPoints * 96 / 72)); }

// The string and style tables are held by reference and must outlive the sheet.
Worksheet::Worksheet(std::string name, SharedStrings& strings, const StyleTable& styles)
    : name_(std::move(name)), strings_(strings), styles_(styles) {}

// Remembers the index, so that the next rowAt can try this row and the one after it before
// searching.
Worksheet::Row& Worksheet::rowAtIndex(std::size_t index) {
    lastRow_ = index;
    return rows_[index];
}

// Finds the row or makes it in its sorted place, with height -1 meaning none of its own. The
// reference holds only until rows_ next changes.
Worksheet::Row& Worksheet::rowAt(int row) {
    // rows_ holds only rows after lastSpilledRow_. Inserting an earlier one beside them would give
    // a row number a second time, or out of order with the scratch file.
    if (spilledRows_ > 0 && row <= lastSpilledRow_) bringBackSpilledRows();
    if (rows_.empty() || rows_.back().number < row) {
        rows_.push_back(Row{row, -1, {}});
        return rowAtIndex(rows_.size() - 1);
    }
    // lastRow_ is only a hint: bounds and row number are both checked, so an outdated index costs
    // a search and cannot give the wrong row.
    if (lastRow_ < rows_.size() && rows_[lastRow_].number == row) return rows_[lastRow_];
    if (lastRow_ + 1 < rows_.size() && rows_[lastRow_ + 1].number == row) return rowAtIndex(lastRow_ + 1);
    auto it = std::lower_bound(rows_.begin(), rows_.end(), row,
                               [](const Row& r, int number) { return r.number < number; });
    if (it == rows_.end() || it->number != row) it = rows_.insert(it, Row{row, -1, {}});
    return rowAtIndex(static_cast<std::size_t>(it - rows_.begin()));
}

// A new patch changes nothing until the caller sets its text or style. One cell may have several
// patches when other cells were written in between.
Worksheet::Cell& Worksheet::patchAt(int col, int row) {
    // A changed cell gets its text and then its format: the patch made last is most often the one.
    if (!patches_.empty() && patches_.back().row == row && patches_.back().cell.col == col)
        return patches_.back().cell;
    // Only a step backwards breaks the order, so patches written in sheet order need no sort
    // later.
    if (!patches_.empty() && (patches_.back().row > row || (patches_.back().row == row && patches_.back().cell.col > col)))
        patchesSorted_ = false;
    patches_.push_back(Patch{row, Cell{col, kKeepText, kKeepStyle}});
    return patches_.back().cell;
}

void Worksheet::sortPatches() const {
    if (patchesSorted_) return;
    // Stable: patches of one cell keep the order they were written in.
    std::stable_sort(patches_.begin(), patches_.end(), [](const Patch& a, const Patch& b) {
        // Compares positions only. Patches of one cell tie and stay in writing order, which lets
        // the later one win in applyPatches.
        return a.row != b.row ? a.row < b.row : a.cell.col < b.cell.col;
    });
    patchesSorted_ = true;
}

// Counts rows that exist only as patches, which rowCount adds to the spilled ones. With rows 1 and
// 3 spilled and patches in rows 2, 2 and 3, the result is 1: the second patch of row 2 is a repeat
// and row 3 is already in the file.
std::size_t Worksheet::patchOnlyRows() const {
    sortPatches();
    std::size_t count = 0;
    for (std::size_t i = 0; i < patches_.size(); ++i) {
        const auto row = static_cast<std::size_t>(patches_[i].row);
        const bool counted = i > 0 && patches_[i - 1].row == patches_[i].row;
        // The bit vector grows on demand, so a row number past its end was not spilled.
        count += !counted && (row >= spilledRowNumbers_.size() || !spilledRowNumbers_[row]);
    }
    return count;
}

// Needs sorted patches and `next` at the first patch of this row or a later one; leaves it past
// the row's last patch.
void Worksheet::applyPatches(Row& row, std::size_t& next) const {
    for (; next < patches_.size() && patches_[next].row == row.number; ++next) {
        const Cell& patch = patches_[next].cell;
        auto it = std::lower_bound(row.cells.begin(), row.cells.end(), patch.col,
                                   [](const Cell& c, int column) { return c.col < column; });
        // A patch may name a column the row lacks. The new cell starts with no text and format 0,
        // so a patch of only one of the two leaves a complete cell.
        if (it == row.cells.end() || it->col != patch.col) it = row.cells.insert(it, Cell{patch.col, kNoText, 0});
        if (patch.text != kKeepText) it->text = patch.text;
        if (patch.style != kKeepStyle) it->style = patch.style;
    }
}

// Fills the gaps between spilled rows. Each row starts empty, and applyPatches moves `next` past
// all its patches, so the loop advances by whole rows. False means that `visit` asked to stop.
bool Worksheet::visitPatchRowsBefore(int number, std::size_t& next, const std::function<bool(Row&)>& visit) const {
    while (next < patches_.size() && patches_[next].row < number) {
        Row row{patches_[next].row, -1, {}};
        applyPatches(row, next);
        resolveDeferred(row);
        if (!visit(row)) return false;
    }
    return true;
}

// The reference is for immediate use: a later write may move the cells, rows or patches.
Worksheet::Cell& Worksheet::cellAt(int col, int row) {
    if (finished(row)) return patchAt(col, row);
    std::vector<Cell>& cells = rowAt(row).cells;
    // Filling from left to right ends here, without a search.
    if (cells.empty() || cells.back().col < col) return cells.emplace_back(Cell{col, kNoText, 0});
    // A format set right after the text lands on the cell just added.
    if (cells.back().col == col) return cells.back();
    auto it = std::lower_bound(cells.begin(), cells.end(), col,
                               [](const Cell& c, int column) { return c.col < column; });
    if (it != cells.end() && it->col == col) return *it;
    return *cells.insert(it, Cell{col, kNoText, 0});
}

Status Worksheet::setText(int col, int row, std::string_view text) {
    if (!validPosition(col, row)) return outsideSheet(col, row);
    // Adding the empty text now would fix its index ahead of texts still to come. Once the shared
    // strings hold one, its index is settled and the ordinary path serves.
    if (streaming_ && text.empty() && !strings_.find(text)) {
        cellAt(col, row).text = kPendingEmptyText;
        pendingEmptyText_ = true;
        return {};
    }
    setTextNow(col, row, text);
    return {};
}

// Has no placeholder step: setTexts calls it directly, so an empty text in a run gets its index at
// once.
void Worksheet::setTextNow(int col, int row, std::string_view text) {
    // A text of no more bytes than the limit has no more characters either.
    if (text.size() > kMaxCellChars) text = sw::text::truncateChars(text, kMaxCellChars);
    cellAt(col, row).text = strings_.add(text);
}

Status Worksheet::setTexts(int firstCol, int row, std::span<const std::string_view> texts,
                           std::span<const std::uint32_t> sources) {
    if (texts.empty()) return {};
    if (!validPosition(firstCol, row)) return outsideSheet(firstCol, row);
    // Cells of a finished row, or that go before or among existing ones, take the general path.
    std::vector<Cell>* cellsNow = finished(row) ? nullptr : &rowAt(row).cells;
    // The batch path below only appends, so it needs a row in memory whose last column lies before
    // firstCol; otherwise the cells would lose their order.
    if (cellsNow == nullptr || (!cellsNow->empty() && cellsNow->back().col >= firstCol)) {
        // Counts the columns from firstCol to the edge. With 16384 columns, five texts from column
        // 16383 give min(5, 2) = 2 written, and the error names column 16385.
        const std::size_t fitting = std::min(texts.size(), static_cast<std::size_t>(kMaxColumns - firstCol + 1));
        for (std::size_t i = 0; i < fitting; ++i) setTextNow(firstCol + static_cast<int>(i), row, texts[i]);
        if (fitting < texts.size()) return outsideSheet(firstCol + static_cast<int>(fitting), row);
        return {};
    }

    std::vector<Cell>& cells = *cellsNow;
    const std::size_t fitting = std::min(texts.size(), static_cast<std::size_t>(kMaxColumns - firstCol + 1));
    std::string_view views[SharedStrings::kBatch];
    std::uint32_t sourceOf[SharedStrings::kBatch];
    std::uint32_t indices[SharedStrings::kBatch];
    // One allocation for the whole run, however many batches it takes.
    cells.reserve(cells.size() + fitting);
    for (std::size_t done = 0; done < fitting;) {
        const std::size_t count = std::min(fitting - done, SharedStrings::kBatch);
        for (std::size_t i = 0; i < count; ++i) {
            std::string_view text = texts[done + i];
            // `sources` may be shorter than `texts`; the rest count as having no source. Values
            // pass through unchanged, so kNoSource here and in WorksheetWriter must stay equal.
            sourceOf[i] = done + i < sources.size() ? sources[done + i] : SharedStrings::kNoSource;
            if (text.size() > kMaxCellChars) {
                // A text cut short is no longer its source's.
                text = sw::text::truncateChars(text, kMaxCellChars);
                sourceOf[i] = SharedStrings::kNoSource;
            }
            views[i] = text;
        }
        strings_.addBatch(std::span(views, count), sources.empty() ? nullptr : sourceOf, indices);
        for (std::size_t i = 0; i < count; ++i)
            cells.push_back(Cell{firstCol + static_cast<int>(done + i), indices[i], 0});
        done += count;
    }
    if (fitting < texts.size()) return outsideSheet(firstCol + static_cast<int>(fitting), row);
    return {};
}

Status Worksheet::setStyle(int col, int row, int styleId) {
    if (!validPosition(col, row)) return outsideSheet(col, row);
    // Deferred ids cannot be checked against the style table yet. Outside streaming such an id
    // goes through the range check like any other.
    const bool deferred = streaming_ && styleId >= kDeferredStyle;
    if (!deferred && (styleId < 0 || styleId >= styles_.count())) {
        return makeError(messages::formatMissing(styleId));
    }
    cellAt(col, row).style = styleId;
    return {};
}

Status Worksheet::setColumnWidth(int firstCol, int lastCol, double width) {
    if (firstCol < 1 || lastCol > kMaxColumns || firstCol > lastCol) {
        return makeError(messages::columnsOutsideSheet(firstCol, lastCol));
    }
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too.
    if (!(width >= 0 && width <= kMaxColumnWidth)) {
        return makeError(messages::columnWidthOutOfRange(width));
    }
    for (int col = firstCol; col <= lastCol; ++col) widths_[col] = width;
    return {};
}

Status Worksheet::setRowHeight(int row, double height) {
    if (row < 1 || row > kMaxRows) return makeError(messages::rowOutsideSheet(row));
    if (!(height >= 0 && height <= kMaxRowHeight)) {
        return makeError(messages::rowHeightOutOfRange(height));
    }
    // Makes the row if it is missing, so a row with a height and no cells is still visited and
    // counted. Heights have no patch form.
    rowAt(row).height = height;
    return {};
}

Status Worksheet::merge(const CellRange& range) {
    if (!validPosition(range.first.col, range.first.row) || !validPosition(range.last.col, range.last.row) ||
        range.first.col > range.last.col || range.first.row > range.last.row) {
        return makeError(messages::mergeOutsideSheet());
    }
    // Tested before adding, so a refused range leaves the index as it was.
    if (merges_.overlapsAny(range)) {
        return makeError(messages::mergeOverlaps(rangeReference(range)));
    }
    merges_.add(range);
    return {};
}

Status Worksheet::addComment(int col, int row, const Comment& comment) {
    if (!validPosition(col, row)) return outsideSheet(col, row);
    if (comment.widthPx <= 0 || comment.heightPx <= 0) return makeError(messages::commentBoxEmpty());
    // A cell holds one comment; a later one replaces it.
    auto [it, inserted] = commentAt_.try_emplace(positionKey(col, row), comments_.size());
    // The map keeps an index, not a pointer, because comments_ may move when it grows. The size
    // taken before push_back is the index of the new element.
    if (inserted) comments_.push_back(SheetComment{col, row, comment});
    else comments_[it->second].comment = comment;
    return {};
}

// The pointers lead into comments_ and hold until another comment is added.
std::vector<const Worksheet::SheetComment*> Worksheet::commentsInSheetOrder() const {
    std::vector<const SheetComment*> ordered;
    ordered.reserve(comments_.size());
    for (const SheetComment& c : comments_) ordered.push_back(&c);
    // A plain sort will do, since no two comments share a cell.
    std::sort(ordered.begin(), ordered.end(), [](const SheetComment* a, const SheetComment* b) {
        return a->row != b->row ? a->row < b->row : a->col < b->col;
    });
    return ordered;
}

void Worksheet::beginStreaming() { streaming_ = true; }

// With rows 1, 2 and 5 in memory and `row` 5, rows 1 and 2 leave and lastSpilledRow_ becomes 2. A
// later write to row 3 is therefore no patch: it still finds its place in rows_ before row 5.
void Worksheet::finishRowsBefore(int row) {
    if (keepRowsInMemory_) return;
    if (!spill_) {
        spill_ = RowSpill::open();
        if (!spill_) {
            keepRowsInMemory_ = true;  // no scratch file: the rows stay where they are
            return;
        }
    }
    std::size_t done = 0;
    while (done < rows_.size() && rows_[done].number < row) spill(rows_[done++]);
    // Erased in one go after the loop, so the remaining rows shift only once. The old lastRow_
    // index means nothing after that.
    rows_.erase(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(done));
    lastRow_ = 0;
}

// A row moved out of memory is written again (a later sheet pair sharing this
// sheet): every row comes back, and the sheet is held whole from then on.
void Worksheet::bringBackSpilledRows() {
    // The merge below walks patches and scratch rows side by side, so both must be in row order.
    sortPatches();
    std::vector<Row> back;
    back.reserve(spilledRows_ + rows_.size());
    const auto keep = [&back](Row& row) {
        back.push_back(row);
        return true;
    };
    std::size_t next = 0;
    const Status read = spill_->forEach([&](Row& row) {
        visitPatchRowsBefore(row.number, next, keep);
        applyPatches(row, next);
        resolveDeferred(row);
        return keep(row);
    });
    // Remembered because the setter that led here goes on; forEachRow reports it later instead of
    // passing off a short sheet as whole.
    if (!read) spillFailed_ = true;
    // Patches lie at or before lastSpilledRow_, so this takes in whatever the read above left
    // over.
    visitPatchRowsBefore(lastSpilledRow_ + 1, next, keep);
    patches_.clear();
    spilledRowNumbers_.clear();
    // Rows in memory all come after the spilled ones, so appending them keeps the order.
    for (Row& row : rows_) back.push_back(std::move(row));
    rows_ = std::move(back);
    lastRow_ = 0;
    spill_.reset();
    // With no spilled rows, finished() is false and rowAt works on rows_ alone; keepRowsInMemory_
    // stops later calls from spilling again.
    spilledRows_ = 0;
    spilledRange_.reset();
    spilledHeights_.clear();
    lastSpilledRow_ = 0;
    keepRowsInMemory_ = true;
}

// Rows must come in rising order: lastSpilledRow_, the sorted spilledHeights_ and the last row of
// spilledRange_ rely on it.
void Worksheet::spill(Row& row) {
    lastSpilledRow_ = row.number;
    // Grows by half the old size beyond what is needed, so that rising row numbers do not resize
    // it each time: size 100 and row 100 give 100 + 1 + 50 = 151.
    if (spilledRowNumbers_.size() <= static_cast<std::size_t>(row.number))
        spilledRowNumbers_.resize(static_cast<std::size_t>(row.number) + 1 + spilledRowNumbers_.size() / 2);
    spilledRowNumbers_[static_cast<std::size_t>(row.number)] = true;
    // A row of the default height places the note shapes as a row without one does.
    if (row.height >= 0 && row.height != kDefaultRowHeightPoints) spilledHeights_.emplace_back(row.number, row.height);
    if (!row.cells.empty()) {
        // Cells are sorted by column, so the first and last give the row's extent.
        const CellRange rowRange{{row.cells.front().col, row.number}, {row.cells.back().col, row.number}};
        if (!spilledRange_) {
            spilledRange_ = rowRange;
        } else {
            spilledRange_->first.col = std::min(spilledRange_->first.col, rowRange.first.col);
            spilledRange_->last.col = std::max(spilledRange_->last.col, rowRange.last.col);
            spilledRange_->last.row = row.number;
        }
    }
    spill_->append(row);
    ++spilledRows_;
}

void Worksheet::endStreaming(std::span<const int> deferredStyles) {
    streaming_ = false;
    // Copied, because spilled rows are resolved only when they are read back, after this call.
    deferredStyles_.assign(deferredStyles.begin(), deferredStyles.end());
    // Has to precede the loop, which puts emptyText_ into the waiting cells.
    if (pendingEmptyText_) emptyText_ = strings_.add("");
    for (Row& row : rows_) resolveDeferred(row);
}

void Worksheet::resolveDeferred(Row& row) const {
    for (Cell& cell : row.cells) {
        if (cell.text == kPendingEmptyText) cell.text = emptyText_;
        // kDeferredStyle + 2 takes the third id given to endStreaming; a number past the end of
        // that list falls back to the default format 0.
        if (cell.style >= kDeferredStyle) {
            const auto n = static_cast<std::size_t>(cell.style - kDeferredStyle);
            cell.style = n < deferredStyles_.size() ? deferredStyles_[n] : 0;
        }
    }
}

// Patches are laid over the rows as read and stay in place for another pass. A stop asked for by
// `visit` ends in success, so the caller must note it itself.
Status Worksheet::forEachRow(const std::function<bool(const Row&)>& visit) const {
    if (spillFailed_) return makeError(messages::scratchFileFailed());
    bool stopped = false;
    if (spill_) {
        sortPatches();
        std::size_t next = 0;
        const auto visitRow = [&](Row& row) {
            stopped = !visit(row);
            return !stopped;
        };
        Status read = spill_->forEach([&](Row& row) {
            // Patch-only rows above this one go first, which keeps the row numbers rising for
            // `visit`.
            if (!visitPatchRowsBefore(row.number, next, visitRow)) return false;
            applyPatches(row, next);
            resolveDeferred(row);
            return visitRow(row);
        });
        if (!read) return read;
        if (!stopped) visitPatchRowsBefore(lastSpilledRow_ + 1, next, visitRow);
    }
    for (const Row& row : rows_) {
        if (stopped) break;
        stopped = !visit(row);
    }
    return {};
}

std::optional<CellRange> Worksheet::usedRange() const {
    std::optional<CellRange> used = spilledRange_;
    // Patches may be unsorted here, so both row bounds are widened, unlike for the rows below.
    for (const Patch& patch : patches_) {
        const CellRange cell{{patch.cell.col, patch.row}, {patch.cell.col, patch.row}};
        if (!used) {
            used = cell;
            continue;
        }
        used->first.col = std::min(used->first.col, cell.first.col);
        used->last.col = std::max(used->last.col, cell.last.col);
        used->first.row = std::min(used->first.row, cell.first.row);
        used->last.row = std::max(used->last.row, cell.last.row);
    }
    for (const auto& row : rows_) {
        // A row that has only a height does not widen the range.
        if (row.cells.empty()) continue;
        if (!used) {
            used = CellRange{{row.cells.front().col, row.number}, {row.cells.back().col, row.number}};
            continue;
        }
        used->first.col = std::min(used->first.col, row.cells.front().col);
        used->last.col = std::max(used->last.col, row.cells.back().col);
        // Rows in memory rise and lie after spilled rows and patches, so the latest is the last
        // and the first row stays. Columns 3 to 5 in row 2 and 1 to 4 in row 4 give columns 1 to
        // 5, rows 2 to 4.
        used->last.row = row.number;
    }
    return used;
}

double Worksheet::columnWidth(int col) const {
    auto it = widths_.find(col);
    return it == widths_.end() ? kDefaultColumnWidthChars : it->second;
}

double Worksheet::rowHeight(int row) const {
    // Spilled rows of default height are not in this list; they are missing from rows_ as well and
    // so end at the default below.
    const auto spilled = std::lower_bound(spilledHeights_.begin(), spilledHeights_.end(), row,
                                          [](const auto& h, int number) { return h.first < number; });
    if (spilled != spilledHeights_.end() && spilled->first == row) return spilled->second;
    auto it = std::lower_bound(rows_.begin(), rows_.end(), row,
                               [](const Row& r, int number) { return r.number < number; });
    if (it == rows_.end() || it->number != row || it->height < 0) return kDefaultRowHeightPoints;
    return it->height;
}

}  // namespace sw::xlsx::writer
