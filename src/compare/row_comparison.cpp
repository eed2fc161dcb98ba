#include "compare/row_comparison.h"

#include <algorithm>
#include <vector>

#include "compare/row_alignment.h"
#include "compare/row_keys.h"

namespace sw {

namespace {

using xlsx::TextGrid;

RowAlignment alignGrids(const TextGrid& oldRows, const TextGrid& newRows) {
    const std::vector<std::uint64_t> oldKeys = rowKeys(oldRows);
    const std::vector<std::uint64_t> newKeys = rowKeys(newRows);
    return alignRows(oldKeys, newKeys, [&](std::int32_t oldRow, std::int32_t newRow) {
        return similarRows(oldRows[std::size_t(oldRow)], newRows[std::size_t(newRow)]);
    });
}

// The same on the matched columns only.
RowAlignment alignGrids(const TextGrid& oldRows, const TextGrid& newRows, const ColumnMap& columns) {
    std::vector<std::uint64_t> oldKeys, newKeys;
    oldKeys.reserve(oldRows.size());
    newKeys.reserve(newRows.size());
    for (const TextGrid::Row row : oldRows) oldKeys.push_back(rowKey(row, columns.matchedOld));
    for (const TextGrid::Row row : newRows) newKeys.push_back(rowKey(row, columns.matchedNew));
    return alignRows(oldKeys, newKeys, [&](std::int32_t oldRow, std::int32_t newRow) {
        return similarRows(oldRows[std::size_t(oldRow)], columns.matchedOld, newRows[std::size_t(newRow)],
                           columns.matchedNew);
    });
}

// The index of the last step that has a new row; links.size() when none has.
std::size_t lastNewLink(const std::vector<RowLink>& links) {
    const auto last = std::find_if(links.rbegin(), links.rend(), [](RowLink l) { return l.newRow != kNoRow; });
    return last == links.rend() ? links.size() : std::size_t(links.rend() - last) - 1;
}

}  // namespace

void comparePositional(const TextGrid& oldRows, const TextGrid& newRows, SheetDiff& diff) {
    PositionalWalk walk(std::int32_t(oldRows.size()), std::int32_t(newRows.size()), oldRows, diff);
    walk.walkBefore(std::int32_t(newRows.size()), [&](std::int32_t row) { return newRows[std::size_t(row)]; });
    walk.finish();
}

void compareByKey(const TextGrid& oldRows, const TextGrid& newRows, const KeyMatch& match, SheetDiff& diff) {
    KeyedWalk walk(match, oldRows, diff);
    walk.walkBefore(std::int32_t(newRows.size()), [&](std::int32_t row) { return newRows[std::size_t(row)]; });
    walk.finish();
}

void KeyedWalk::walkBefore(std::int32_t newRowEnd, const NewRowAt& newRowAt) {
    const DeletedRows note{oldRows_, match_.deleted};
    const std::int32_t newCount = std::int32_t(match_.oldOfNew.size());
    for (; next_ < std::min(newRowEnd, newCount); ++next_) {
        const std::int32_t old = match_.oldOfNew[std::size_t(next_)];
        const bool last = next_ + 1 == newCount && !match_.deleted.empty();
        diff_.compareRows(old == kNoRow ? TextGrid::Row() : oldRows_[std::size_t(old)], newRowAt(next_), next_ + 1,
                          last ? &note : nullptr);
    }
}

void KeyedWalk::finish() {
    if (match_.oldOfNew.empty() && !match_.deleted.empty()) {
        const DeletedRows note{oldRows_, match_.deleted};
        diff_.compareRows(TextGrid::Row(), TextGrid::Row(), 1, &note);
    }
    for (const std::int32_t old : match_.deleted) diff_.logDeletedRow(oldRows_[std::size_t(old)], old + 1);
}

void PositionalWalk::walkBefore(std::int32_t newRowEnd, const NewRowAt& newRowAt) {
    for (; next_ < std::min(newRowEnd, newCount_); ++next_) diff_.compareRows(oldRow(next_), newRowAt(next_), next_ + 1);
}

void PositionalWalk::finish() {
    for (; next_ < oldCount_; ++next_) diff_.compareRows(oldRow(next_), TextGrid::Row(), next_ + 1);
}

AlignedWalk::AlignedWalk(const RowAlignment& alignment, OldRows oldRows, SheetDiff& diff, const LogSink& log)
    : alignment_(alignment), oldRows_(std::move(oldRows)), diff_(diff), log_(log),
      lastNew_(lastNewLink(alignment.links)), gap_(alignment.positionalGaps.begin()) {}

void AlignedWalk::walkBefore(std::int32_t newRowEnd, const NewRowAt& newRowAt) {
    const std::vector<RowLink>& links = alignment_.links;
    for (; next_ < links.size(); ++next_) {
        const RowLink link = links[next_];
        if (link.newRow != kNoRow && link.newRow >= newRowEnd) return;
        if (gap_ != alignment_.positionalGaps.end() && gap_->firstLink == next_) notePositional(*gap_++);
        if (link.newRow == kNoRow) {
            deletedRow(link.oldRow);
            continue;
        }
        if (next_ == lastNew_)
            for (std::size_t j = next_ + 1; j < links.size(); ++j) deleted_.push_back(links[j].oldRow);
        newRow(link, newRowAt(link.newRow));
    }
}

void AlignedWalk::finish() {
    // The new sheet has no row at all: its first cell names the deleted rows.
    if (lastNew_ == alignment_.links.size() && !deleted_.empty()) {
        const DeletedRows note{oldRows_, deleted_};
        diff_.compareRows(TextGrid::Row(), TextGrid::Row(), 1, &note);
    }
}

void AlignedWalk::notePositional(const PositionalGap& gap) {
    const std::string line = "行对齐: 第 " + std::to_string(gap.firstNewRow + 1) + "–" +
                             std::to_string(gap.lastNewRow + 1) + " 行之间差异过多，按位置对比\n";
    diff_.appendLine(line);
    log_(line);
}

void AlignedWalk::deletedRow(std::int32_t oldRow) {
    diff_.logDeletedRow(oldRows_[std::size_t(oldRow)], oldRow + 1);
    deleted_.push_back(oldRow);
}

void AlignedWalk::newRow(RowLink link, TextGrid::Row newRow) {
    const DeletedRows note{oldRows_, deleted_};
    const TextGrid::Row oldRow = link.oldRow == kNoRow ? TextGrid::Row() : oldRows_[std::size_t(link.oldRow)];
    diff_.compareRows(oldRow, newRow, link.newRow + 1, deleted_.empty() ? nullptr : &note);
    deleted_.clear();
}

void compareAligned(const TextGrid& oldRows, const TextGrid& newRows, SheetDiff& diff, const LogSink& log) {
    const ColumnMap* columns = diff.columns();
    const RowAlignment alignment = columns ? alignGrids(oldRows, newRows, *columns) : alignGrids(oldRows, newRows);
    AlignedWalk walk(alignment, oldRows, diff, log);
    walk.walkBefore(std::int32_t(newRows.size()), [&](std::int32_t row) { return newRows[std::size_t(row)]; });
    walk.finish();
}

}  // namespace sw
