#include "compare/row_alignment.h"

#include <algorithm>
#include <optional>

namespace sw {

namespace {

// Old rows o0..o1 and new rows n0..n1, ends excluded.
struct Range {
    std::int32_t o0 = 0, o1 = 0, n0 = 0, n1 = 0;
    std::int32_t oldCount() const { return o1 - o0; }
    std::int32_t newCount() const { return n1 - n0; }
    bool empty() const { return o0 == o1 && n0 == n1; }
};

// Align: match equal rows inside the range; Pair: its rows hold no more equal
// rows worth matching, pair them by similarity; Match: its rows are equal in order.
enum class TaskKind { Align, Pair, Match };

struct Task {
    TaskKind kind;
    Range range;
};

// Work left for the whole alignment.
class Budget {
public:
    explicit Budget(std::size_t units) : left_(units) {}
    // Spends `units` when that many are left; otherwise spends nothing and says so.
    bool spend(std::size_t units) {
        if (units > left_) return false;
        left_ -= units;
        return true;
    }

private:
    std::size_t left_;
};

constexpr std::int32_t kMany = -2;  // a key seen more than once on a side
constexpr std::int32_t kFree = -3;  // a table slot without a key

// Where the keys of one range's old rows occur on each side: once (the row),
// more than once (kMany), or not at all (kNoRow). Open addressing over a table
// reused from range to range.
class OccurrenceTable {
public:
    struct Slot {
        std::uint64_t key = 0;
        std::int32_t oldRow = kFree;
        std::int32_t newRow = kNoRow;
    };

    // At most two thirds full, at whatever size that takes.
    void reset(std::int32_t keyCount) {
        slots_.assign(std::max<std::size_t>(16, std::size_t(keyCount) + std::size_t(keyCount) / 2), Slot{});
    }

    // The slot holding `key`, or the free slot where it would go.
    Slot& find(std::uint64_t key) {
        const std::uint64_t mixed = (key * 0x9E3779B97F4A7C15ull) >> 32;
        std::size_t i = static_cast<std::size_t>((mixed * slots_.size()) >> 32);
        while (slots_[i].oldRow != kFree && slots_[i].key != key)
            if (++i == slots_.size()) i = 0;
        return slots_[i];
    }

    // A table sized for a large range (the whole sheet, first) need not stay
    // while the ranges left between its anchors are aligned: each sizes its own.
    void releaseIfLarge() {
        if (slots_.size() > kKeptSlots) slots_ = std::vector<Slot>();
    }

private:
    static constexpr std::size_t kKeptSlots = std::size_t{1} << 16;
    std::vector<Slot> slots_;
};

// The longest subsequence of `pairs` (given in new-row order) whose old rows
// increase too: the anchors of patience diff.
std::vector<RowLink> longestIncreasingRun(const std::vector<RowLink>& pairs) {
    std::vector<std::int32_t> tails;  // tails[l]: pair ending the best run of length l + 1
    std::vector<std::int32_t> previous(pairs.size(), -1);
    for (std::int32_t i = 0; i < std::int32_t(pairs.size()); ++i) {
        const auto at = std::lower_bound(tails.begin(), tails.end(), pairs[i].oldRow,
                                         [&](std::int32_t t, std::int32_t row) { return pairs[t].oldRow < row; });
        if (at != tails.begin()) previous[i] = *(at - 1);
        if (at == tails.end()) tails.push_back(i);
        else *at = i;
    }
    std::vector<RowLink> run(tails.size());
    for (std::int32_t i = tails.empty() ? -1 : tails.back(), k = std::int32_t(run.size()); i >= 0; i = previous[i])
        run[--k] = pairs[i];
    return run;
}

class Aligner {
public:
    Aligner(std::span<const std::uint64_t> oldKeys, std::span<const std::uint64_t> newKeys, const SimilarRows& similar,
            const AlignmentLimits& limits)
        : old_(oldKeys), new_(newKeys), similar_(similar), limits_(limits),
          budget_(limits.workPerRow * (oldKeys.size() + newKeys.size()) + limits.baseWork) {}

    RowAlignment run();

private:
    void align(Range r);
    void alignInner(Range r);
    std::vector<RowLink> uniqueCommonRows(Range r, bool& anyCommon);
    std::optional<std::vector<RowLink>> myersMatches(Range r);
    bool myersStep(Range r, std::int32_t d, std::vector<std::int32_t>& v, std::size_t& snakeSteps);
    std::vector<RowLink> myersBacktrack(Range r, std::int32_t d);
    std::optional<std::int32_t> myersStart(const std::int32_t* previous, std::int32_t d, std::int32_t k, Range r,
                                           bool& down) const;
    void pairGap(Range r);
    std::vector<RowLink> similarPairs(Range r);
    void pushSplit(Range r, const std::vector<RowLink>& matches, TaskKind gapKind);
    void pushMatch(Range r);
    void emitStretch(std::int32_t o0, std::int32_t o1, std::int32_t n0, std::int32_t n1);
    void emitPositional(Range r);
    void emit(std::int32_t oldRow, std::int32_t newRow) { result_.links.push_back({oldRow, newRow}); }

    std::span<const std::uint64_t> old_;
    std::span<const std::uint64_t> new_;
    const SimilarRows& similar_;
    AlignmentLimits limits_;
    Budget budget_;
    std::vector<Task> tasks_;
    OccurrenceTable occurrences_;
    std::vector<std::int32_t> trace_;   // Myers: the furthest x of each diagonal, step by step
    std::vector<std::uint32_t> table_;  // pairing by similarity: best counts of suffixes
    RowAlignment result_;
};

RowAlignment Aligner::run() {
    result_.links.reserve(std::max(old_.size(), new_.size()));
    tasks_.push_back({TaskKind::Align, Range{0, std::int32_t(old_.size()), 0, std::int32_t(new_.size())}});
    while (!tasks_.empty()) {
        const Task task = tasks_.back();
        tasks_.pop_back();
        switch (task.kind) {
            case TaskKind::Align: align(task.range); break;
            case TaskKind::Pair: pairGap(task.range); break;
            case TaskKind::Match:
                for (std::int32_t i = 0; i < task.range.oldCount(); ++i)
                    emit(task.range.o0 + i, task.range.n0 + i);
                break;
        }
    }
    return std::move(result_);
}

// Equal rows at both ends are matched at once; the rest is aligned inside.
void Aligner::align(Range r) {
    if (!budget_.spend(std::size_t(r.oldCount()) + std::size_t(r.newCount()))) return pairGap(r);
    while (r.o0 < r.o1 && r.n0 < r.n1 && old_[r.o0] == new_[r.n0]) emit(r.o0++, r.n0++);
    std::int32_t suffix = 0;
    while (r.o0 < r.o1 - suffix && r.n0 < r.n1 - suffix && old_[r.o1 - 1 - suffix] == new_[r.n1 - 1 - suffix])
        ++suffix;
    if (suffix > 0) pushMatch(Range{r.o1 - suffix, r.o1, r.n1 - suffix, r.n1});
    alignInner(Range{r.o0, r.o1 - suffix, r.n0, r.n1 - suffix});
}

void Aligner::alignInner(Range r) {
    if (r.oldCount() == 0 || r.newCount() == 0) return pairGap(r);
    bool anyCommon = false;
    const std::vector<RowLink> anchors = longestIncreasingRun(uniqueCommonRows(r, anyCommon));
    if (!anyCommon) return pairGap(r);
    if (!anchors.empty()) return pushSplit(r, anchors, TaskKind::Align);
    if (std::optional<std::vector<RowLink>> matches = myersMatches(r)) return pushSplit(r, *matches, TaskKind::Pair);
    pairGap(r);
}

// Rows whose key occurs exactly once in the old and once in the new part of the
// range, in new-row order; `anyCommon` tells whether any key occurs on both sides.
std::vector<RowLink> Aligner::uniqueCommonRows(Range r, bool& anyCommon) {
    occurrences_.reset(r.oldCount());
    for (std::int32_t o = r.o0; o < r.o1; ++o) {
        OccurrenceTable::Slot& slot = occurrences_.find(old_[o]);
        if (slot.oldRow == kFree) slot = {old_[o], o, kNoRow};
        else slot.oldRow = kMany;
    }
    for (std::int32_t n = r.n0; n < r.n1; ++n) {
        OccurrenceTable::Slot& slot = occurrences_.find(new_[n]);
        if (slot.oldRow == kFree) continue;
        anyCommon = true;
        slot.newRow = slot.newRow == kNoRow ? n : kMany;
    }
    std::vector<RowLink> unique;
    for (std::int32_t n = r.n0; n < r.n1 && anyCommon; ++n) {
        const OccurrenceTable::Slot& slot = occurrences_.find(new_[n]);
        if (slot.oldRow >= 0 && slot.newRow == n) unique.push_back({slot.oldRow, n});
    }
    occurrences_.releaseIfLarge();
    return unique;
}

// Queues the gaps around `matches` (of kind `gapKind`) and the matches themselves, in order.
void Aligner::pushSplit(Range r, const std::vector<RowLink>& matches, TaskKind gapKind) {
    Range after{0, r.o1, 0, r.n1};
    for (auto m = matches.rbegin(); m != matches.rend(); ++m) {
        after.o0 = m->oldRow + 1;
        after.n0 = m->newRow + 1;
        if (!after.empty()) tasks_.push_back({gapKind, after});
        pushMatch(Range{m->oldRow, m->oldRow + 1, m->newRow, m->newRow + 1});
        after.o1 = m->oldRow;
        after.n1 = m->newRow;
    }
    after.o0 = r.o0;
    after.n0 = r.n0;
    if (!after.empty()) tasks_.push_back({gapKind, after});
}

// Queues equal rows in order. Rows right before the next queued match join it,
// so a long run of anchors is one task, not one for each row.
void Aligner::pushMatch(Range r) {
    if (!tasks_.empty()) {
        Task& next = tasks_.back();
        if (next.kind == TaskKind::Match && next.range.o0 == r.o1 && next.range.n0 == r.n1) {
            next.range.o0 = r.o0;
            next.range.n0 = r.n0;
            return;
        }
    }
    tasks_.push_back({TaskKind::Match, r});
}

// Myers' greedy algorithm, kept inside the range: v[k] is the furthest old
// offset x reached on diagonal k = x - y (-1 where none is). Returns the
// matched rows of a shortest edit script, or nothing when the edit distance
// or the work exceeds the limits.
std::optional<std::vector<RowLink>> Aligner::myersMatches(Range r) {
    const std::int32_t maxD = std::min(r.oldCount() + r.newCount(), limits_.maxEditDistance);
    std::vector<std::int32_t> v(2 * std::size_t(maxD) + 3, -1);
    trace_.clear();
    std::size_t snakeSteps = 0;
    for (std::int32_t d = 0; d <= maxD; ++d) {
        if (!budget_.spend(2 * std::size_t(d) + 1 + snakeSteps)) return std::nullopt;
        snakeSteps = 0;
        if (myersStep(r, d, v, snakeSteps)) return myersBacktrack(r, d);
    }
    return std::nullopt;
}

// The step from edit distance d - 1 to d; true when the range's end is reached.
bool Aligner::myersStep(Range r, std::int32_t d, std::vector<std::int32_t>& v, std::size_t& snakeSteps) {
    const std::int32_t offset = std::int32_t(v.size() / 2);
    const std::size_t previous = trace_.size() - (d > 0 ? std::size_t(2 * d - 1) : 0);
    bool reached = false;
    for (std::int32_t k = -d; k <= d; k += 2) {
        bool down = false;
        const std::optional<std::int32_t> start =
            d == 0 ? std::optional<std::int32_t>(0) : myersStart(trace_.data() + previous, d, k, r, down);
        std::int32_t x = start.value_or(-1);
        if (start) {
            const std::int32_t x0 = x;
            while (x < r.oldCount() && x - k < r.newCount() && old_[r.o0 + x] == new_[r.n0 + x - k]) ++x;
            snakeSteps += std::size_t(x - x0);
            reached = reached || (x == r.oldCount() && x - k == r.newCount());
        }
        v[offset + k] = x;
    }
    trace_.insert(trace_.end(), v.begin() + (offset - d), v.begin() + (offset + d + 1));
    return reached;
}

// Where diagonal k starts its snake at step d, from step d - 1 (`previous`
// holds its diagonals -(d-1)..d-1): a move down from k + 1 (an inserted row)
// or right from k - 1 (a deleted row), whichever reaches further and stays
// inside the range. Nothing when neither does.
std::optional<std::int32_t> Aligner::myersStart(const std::int32_t* previous, std::int32_t d, std::int32_t k,
                                                 Range r, bool& down) const {
    auto at = [&](std::int32_t diagonal) {
        return diagonal < -(d - 1) || diagonal > d - 1 ? -1 : previous[diagonal + d - 1];
    };
    const std::int32_t fromAbove = at(k + 1);
    const std::int32_t fromLeft = at(k - 1);
    const bool canDown = fromAbove >= 0 && fromAbove - k <= r.newCount();
    const bool canRight = fromLeft >= 0 && fromLeft + 1 <= r.oldCount();
    if (!canDown && !canRight) return std::nullopt;
    down = canDown && (!canRight || fromAbove >= fromLeft + 1);
    return down ? fromAbove : fromLeft + 1;
}

// The matched rows of the path found at step `end`, walked back to its start.
std::vector<RowLink> Aligner::myersBacktrack(Range r, std::int32_t end) {
    std::vector<RowLink> matches;
    std::int32_t x = r.oldCount(), y = r.newCount();
    for (std::int32_t d = end; d >= 0; --d) {
        const std::int32_t k = x - y;
        bool down = false;
        const std::int32_t start =
            d == 0 ? 0 : *myersStart(trace_.data() + std::size_t(d - 1) * std::size_t(d - 1), d, k, r, down);
        for (; x > start; --x, --y) matches.push_back({r.o0 + x - 1, r.n0 + y - 1});
        if (d > 0) (down ? --y : --x);
    }
    std::reverse(matches.begin(), matches.end());
    return matches;
}

// Rows between matched rows: paired by similarity where that is affordable,
// else by position, which is then reported.
void Aligner::pairGap(Range r) {
    if (r.oldCount() == 0 || r.newCount() == 0) return emitStretch(r.o0, r.o1, r.n0, r.n1);
    const std::size_t pairs = std::size_t(r.oldCount()) * std::size_t(r.newCount());
    if (pairs > limits_.maxGapPairs || !budget_.spend(pairs)) return emitPositional(r);
    std::int32_t o = r.o0, n = r.n0;
    for (const RowLink& p : similarPairs(r)) {
        emitStretch(o, p.oldRow, n, p.newRow);
        emit(p.oldRow, p.newRow);
        o = p.oldRow + 1;
        n = p.newRow + 1;
    }
    emitStretch(o, r.o1, n, r.n1);
}

// The most pairs of similar rows that keep their order on both sides (a longest
// common subsequence under similarity), the earliest such pairs where several tie.
std::vector<RowLink> Aligner::similarPairs(Range r) {
    const std::size_t m = std::size_t(r.oldCount()), k = std::size_t(r.newCount()), width = k + 1;
    table_.assign((m + 1) * width, 0);
    auto best = [&](std::size_t i, std::size_t j) -> std::uint32_t& { return table_[i * width + j]; };
    auto similar = [&](std::size_t i, std::size_t j) {
        return similar_(r.o0 + std::int32_t(i), r.n0 + std::int32_t(j));
    };
    for (std::size_t i = m; i-- > 0;)
        for (std::size_t j = k; j-- > 0;) {
            const std::uint32_t skip = std::max(best(i + 1, j), best(i, j + 1));
            best(i, j) = skip < best(i + 1, j + 1) + 1 && similar(i, j) ? best(i + 1, j + 1) + 1 : skip;
        }
    std::vector<RowLink> pairs;
    for (std::size_t i = 0, j = 0; i < m && j < k;) {
        if (best(i, j) == best(i + 1, j + 1) + 1 && similar(i, j))
            pairs.push_back({r.o0 + std::int32_t(i++), r.n0 + std::int32_t(j++)});
        else if (best(i + 1, j) >= best(i, j + 1))
            ++i;
        else
            ++j;
    }
    return pairs;
}

// Unpaired rows between two paired ones: as many old as new rows are rows edited
// in place; otherwise the old rows are deleted and the new rows inserted.
void Aligner::emitStretch(std::int32_t o0, std::int32_t o1, std::int32_t n0, std::int32_t n1) {
    if (limits_.pairEqualStretches && o1 - o0 == n1 - n0) {
        for (std::int32_t i = 0; i < o1 - o0; ++i) emit(o0 + i, n0 + i);
        return;
    }
    for (std::int32_t o = o0; o < o1; ++o) emit(o, kNoRow);
    for (std::int32_t n = n0; n < n1; ++n) emit(kNoRow, n);
}

// The fallback: row by row as far as both sides go, then the rest deleted or inserted.
void Aligner::emitPositional(Range r) {
    result_.positionalGaps.push_back({result_.links.size(), r.n0, r.n1 - 1});
    const std::int32_t common = std::min(r.oldCount(), r.newCount());
    for (std::int32_t i = 0; i < common; ++i) emit(r.o0 + i, r.n0 + i);
    emitStretch(r.o0 + common, r.o1, r.n0 + common, r.n1);
}

}  // namespace

RowAlignment alignRows(std::span<const std::uint64_t> oldKeys, std::span<const std::uint64_t> newKeys,
                       const SimilarRows& similar, const AlignmentLimits& limits) {
    return Aligner(oldKeys, newKeys, similar, limits).run();
}

}  // namespace sw
