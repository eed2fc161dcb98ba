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

// A walk over the new sheet's rows in order, as they come, each against the
// old row it was matched with.
class RowWalk {
public:
    using NewRowAt = std::function<xlsx::TextGrid::Row(std::int32_t row)>;
    virtual ~RowWalk() = default;
    // The rows up to new row `newRowEnd` (from 0, excluded); `newRowAt` gives those rows.
    virtual void walkBefore(std::int32_t newRowEnd, const NewRowAt& newRowAt) = 0;
    // After the last new row.
    virtual void finish() = 0;
};

// Walks the steps of an alignment in order: each new row against its old row,
// or against an empty one when it was inserted; deleted rows logged where they
// would have been, waiting for the next new row, whose first cell names them
// (those at the end go with the last new row).
class AlignedWalk final : public RowWalk {
public:
    // `alignment` must outlive the walk.
    AlignedWalk(const RowAlignment& alignment, OldRows oldRows, SheetDiff& diff, const LogSink& log);
    void walkBefore(std::int32_t newRowEnd, const NewRowAt& newRowAt) override;
    void finish() override;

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

// Each new row against its old row by key, or against an empty row; the
// deleted old rows logged after them, in old order, and noted on the last
// row's first cell.
class KeyedWalk final : public RowWalk {
public:
    // `match` must outlive the walk.
    KeyedWalk(const KeyMatch& match, OldRows oldRows, SheetDiff& diff)
        : match_(match), oldRows_(std::move(oldRows)), diff_(diff) {}
    void walkBefore(std::int32_t newRowEnd, const NewRowAt& newRowAt) override;
    void finish() override;

private:
    const KeyMatch& match_;
    OldRows oldRows_;
    SheetDiff& diff_;
    std::int32_t next_ = 0;
};

// Row n of the old sheet against row n of the new one, for every row of either:
// the old rows beyond the new sheet's last row once it has gone by.
class PositionalWalk final : public RowWalk {
public:
    PositionalWalk(std::int32_t oldCount, std::int32_t newCount, OldRows oldRows, SheetDiff& diff)
        : oldCount_(oldCount), newCount_(newCount), oldRows_(std::move(oldRows)), diff_(diff) {}
    void walkBefore(std::int32_t newRowEnd, const NewRowAt& newRowAt) override;
    void finish() override;

private:
    xlsx::TextGrid::Row oldRow(std::int32_t row) const {
        return row < oldCount_ ? oldRows_[std::size_t(row)] : xlsx::TextGrid::Row();
    }

    std::int32_t oldCount_, newCount_;
    OldRows oldRows_;
    SheetDiff& diff_;
    std::int32_t next_ = 0;
};

}  // namespace sw
