#pragma once
// Which rows of an old and a new sheet correspond, found on their contents the
// way text diff tools match lines, so that a row inserted near the top does not
// make every row below it look changed.
//
// Each row is represented by one 64-bit key (a hash of its texts). Rows with
// equal keys are matched by patience diff: rows unique on both sides anchor
// the alignment (the longest run of them in the same order on both sides), the
// ranges between anchors are aligned the same way, and a range without unique
// rows is aligned with Myers' algorithm. The rows left between two matched
// rows are paired as modified rows where the caller finds them similar, in
// order; a stretch of unpaired rows with as many old as new rows is taken as
// rows edited in place; all other rows are deleted (old only) or inserted
// (new only).
//
// The work is bounded: a range too costly to align is paired by position and
// reported in `positionalGaps`, so the whole never takes more than a small
// multiple of the rows' count beyond a fixed allowance.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace sw {

inline constexpr std::int32_t kNoRow = -1;

// One step of the alignment. Rows are counted from 0. Both rows set: the rows
// correspond (equal or modified); only `oldRow`: a deleted row; only `newRow`:
// an inserted row.
struct RowLink {
    std::int32_t oldRow = kNoRow;
    std::int32_t newRow = kNoRow;
    bool operator==(const RowLink&) const = default;
};

// A gap that was paired by position because aligning it would cost too much:
// its steps start at `firstLink`, and it holds the new rows first..last.
struct PositionalGap {
    std::size_t firstLink = 0;
    std::int32_t firstNewRow = 0;
    std::int32_t lastNewRow = 0;
    bool operator==(const PositionalGap&) const = default;
};

// The steps in the order of the new sheet: every old and every new row occurs
// exactly once, old rows in increasing order, new rows in increasing order.
// Deleted rows come before the new row that follows them.
struct RowAlignment {
    std::vector<RowLink> links;
    std::vector<PositionalGap> positionalGaps;
};

// Whether old row `oldRow` and new row `newRow` look like one row edited.
using SimilarRows = std::function<bool(std::int32_t oldRow, std::int32_t newRow)>;

struct AlignmentLimits {
    // Work allowed for the whole alignment: this many units per row of both
    // sheets, plus a fixed allowance so small sheets are always aligned fully.
    std::size_t workPerRow = 32;
    std::size_t baseWork = std::size_t{1} << 20;
    // Largest old × new row count of a gap whose rows are paired by similarity.
    std::size_t maxGapPairs = std::size_t{1} << 20;
    // Largest number of deleted plus inserted rows Myers' algorithm looks for.
    std::int32_t maxEditDistance = 1024;
    // Unpaired rows between two paired ones, as many old as new, are taken as
    // rows edited in place; off: they are deleted and inserted.
    bool pairEqualStretches = true;
};

RowAlignment alignRows(std::span<const std::uint64_t> oldKeys, std::span<const std::uint64_t> newKeys,
                       const SimilarRows& similar, const AlignmentLimits& limits = {});

}  // namespace sw
