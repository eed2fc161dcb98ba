#include "compare/column_alignment.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "compare/row_keys.h"

namespace sw {

namespace {

using xlsx::TextGrid;

// Keeps a header's signature apart from a column's content signature.
constexpr std::uint64_t kHeaderSeed = 0x6865616465727331ull;
// Columns are compared for similarity on at most this many rows, spread over the sheet.
constexpr std::size_t kSampledRows = 4096;

std::string_view textAt(TextGrid::Row row, std::int32_t col) {
    return std::size_t(col) < row.size() ? row[std::size_t(col)] : std::string_view();
}

bool uniqueTexts(TextGrid::Row row) {
    std::unordered_set<std::string_view> seen;
    for (const std::string_view text : row)
        if (!text.empty() && !seen.insert(text).second) return false;
    return true;
}

// A hash of each column's non-empty texts in order.
std::vector<std::uint64_t> contentSignatures(const TextGrid& grid, std::int32_t width) {
    ColumnSignatures signatures;
    for (const TextGrid::Row row : grid) signatures.add(row);
    return signatures.finish(width);
}

// Header texts where the column has one, content signatures elsewhere.
std::vector<std::uint64_t> signatures(const ColumnSide& side, bool withHeader) {
    std::vector<std::uint64_t> keys = side.contentSignatures;
    if (!withHeader) return keys;
    for (std::int32_t c = 0; c < side.width; ++c)
        if (const std::string_view text = textAt(side.headerRow, c); !text.empty())
            keys[std::size_t(c)] = finishKey(mixKey(kHeaderSeed, text));
    return keys;
}

// Like rows: of the sampled rows where either column has a text, at least half
// hold the same text in both (and at least one does). Rows are taken by position.
bool alikeByPosition(const TextGrid& oldRows, std::int32_t oldCol, const TextGrid& newRows, std::int32_t newCol) {
    const std::size_t rows = std::max(oldRows.size(), newRows.size());
    std::size_t filled = 0, equal = 0;
    for (std::size_t r = 0; r < rows; ++r) {
        const std::string_view a = r < oldRows.size() ? textAt(oldRows[r], oldCol) : std::string_view();
        const std::string_view b = r < newRows.size() ? textAt(newRows[r], newCol) : std::string_view();
        if (a.empty() && b.empty()) continue;
        ++filled;
        equal += a == b;
    }
    return equal > 0 && 2 * equal >= filled;
}

// The smallest hashes of a column's distinct non-empty texts, ascending.
std::vector<std::uint64_t> sketchOf(const TextGrid& grid, std::int32_t col) {
    std::vector<std::uint64_t> sketch;
    for (const TextGrid::Row row : grid) addToSketch(sketch, textAt(row, col));
    return sketch;
}

// Whether at least half of the texts of both columns together are in both,
// estimated on the smallest hashes of the union that both sketches cover.
bool alikeSets(const std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b) {
    const std::uint64_t none = ~std::uint64_t{0};
    const std::uint64_t covered = std::min(a.size() == kSketchSize ? a.back() : none,
                                           b.size() == kSketchSize ? b.back() : none);
    std::size_t i = 0, j = 0, taken = 0, both = 0;
    while (i < a.size() || j < b.size()) {
        const std::uint64_t next = std::min(i < a.size() ? a[i] : none, j < b.size() ? b[j] : none);
        if (next > covered) break;
        const bool inA = i < a.size() && a[i] == next, inB = j < b.size() && b[j] == next;
        i += inA;
        j += inB;
        both += inA && inB;
        ++taken;
    }
    return both > 0 && 2 * both >= taken;
}

// Columns look alike when their texts agree row by row, or when they hold
// mostly the same texts (rows inserted, deleted or re-sorted). The sets are
// sampled once per column, when first asked for.
class ColumnSimilarity {
public:
    ColumnSimilarity(const ColumnSide& oldSide, const ColumnSide& newSide) : old_(oldSide), new_(newSide) {}

    bool operator()(std::int32_t oldCol, std::int32_t newCol) {
        return alikeByPosition(old_.sampledRows, oldCol, new_.sampledRows, newCol) ||
               alikeSets(sketch(oldSketches_, old_, oldCol), sketch(newSketches_, new_, newCol));
    }

private:
    using Sketches = std::unordered_map<std::int32_t, std::vector<std::uint64_t>>;

    static const std::vector<std::uint64_t>& sketch(Sketches& sketches, const ColumnSide& side, std::int32_t col) {
        const auto found = sketches.find(col);
        if (found != sketches.end()) return found->second;
        return sketches.emplace(col, side.sketchOf(col)).first->second;
    }

    const ColumnSide& old_;
    const ColumnSide& new_;
    Sketches oldSketches_, newSketches_;
};

ColumnMap mapOf(const RowAlignment& alignment, std::int32_t newWidth) {
    ColumnMap map;
    map.oldOfNew.assign(std::size_t(newWidth), kNoRow);
    for (const RowLink link : alignment.links) {
        if (link.newRow == kNoRow) {
            map.deleted.push_back(link.oldRow);
            continue;
        }
        map.deletedBefore.resize(map.deleted.size(), link.newRow);
        map.oldOfNew[std::size_t(link.newRow)] = link.oldRow;
        if (link.oldRow == kNoRow) continue;
        map.matchedOld.push_back(link.oldRow);
        map.matchedNew.push_back(link.newRow);
    }
    map.deletedBefore.resize(map.deleted.size(), newWidth);
    return map;
}

}  // namespace

bool ColumnMap::identity() const {
    if (!deleted.empty()) return false;
    for (std::size_t c = 0; c < oldOfNew.size(); ++c)
        if (oldOfNew[c] != std::int32_t(c)) return false;
    return true;
}

std::int32_t columnCount(const TextGrid& grid) {
    std::size_t width = 0;
    for (const TextGrid::Row row : grid) width = std::max(width, row.size());
    return std::int32_t(width);
}

std::int32_t firstFilledRow(const TextGrid& grid) {
    for (std::size_t r = 0; r < grid.size(); ++r) {
        const TextGrid::Row row = grid[r];
        if (std::any_of(row.begin(), row.end(), [](std::string_view t) { return !t.empty(); }))
            return std::int32_t(r);
    }
    return kNoRow;
}

void ColumnSignatures::add(TextGrid::Row row) {
    if (row.size() > hashes_.size()) hashes_.resize(row.size(), 0);
    for (std::size_t c = 0; c < row.size(); ++c)
        if (const std::string_view text = row[c]; !text.empty()) hashes_[c] = mixKey(hashes_[c], text);
}

std::vector<std::uint64_t> ColumnSignatures::finish(std::int32_t width) const {
    std::vector<std::uint64_t> finished(hashes_);
    finished.resize(std::size_t(width), 0);
    for (std::uint64_t& hash : finished) hash = finishKey(hash);
    return finished;
}

void addToSketch(std::vector<std::uint64_t>& sketch, std::string_view text) {
    if (text.empty()) return;
    const std::uint64_t hash = finishKey(mixKey(0, text));
    if (sketch.size() == kSketchSize && hash >= sketch.back()) return;
    const auto at = std::lower_bound(sketch.begin(), sketch.end(), hash);
    if (at != sketch.end() && *at == hash) return;
    sketch.insert(at, hash);
    if (sketch.size() > kSketchSize) sketch.pop_back();
}

std::size_t sampleStep(std::size_t oldRowCount, std::size_t newRowCount) {
    return std::max<std::size_t>(1, std::max(oldRowCount, newRowCount) / kSampledRows);
}

ColumnMap alignColumns(const TextGrid& oldRows, const TextGrid& newRows) {
    const std::size_t step = sampleStep(oldRows.size(), newRows.size());
    const auto sideOf = [step](const TextGrid& rows, TextGrid& sampled) {
        for (std::size_t r = 0; r < rows.size(); r += step) {
            sampled.addRow();
            for (const std::string_view text : rows[r]) sampled.addEntry(text);
        }
        const std::int32_t width = columnCount(rows), header = firstFilledRow(rows);
        return ColumnSide{width, header, header == kNoRow ? TextGrid::Row() : rows[std::size_t(header)],
                          contentSignatures(rows, width), sampled,
                          [&rows](std::int32_t col) { return sketchOf(rows, col); }};
    };
    TextGrid oldSampled, newSampled;
    return alignColumns(sideOf(oldRows, oldSampled), sideOf(newRows, newSampled));
}

ColumnMap alignColumns(const ColumnSide& oldSide, const ColumnSide& newSide) {
    std::int32_t oldHeader = oldSide.firstFilledRow, newHeader = newSide.firstFilledRow;
    if (oldHeader == kNoRow || newHeader == kNoRow || !uniqueTexts(oldSide.headerRow) ||
        !uniqueTexts(newSide.headerRow))
        oldHeader = newHeader = kNoRow;

    const std::vector<std::uint64_t> oldKeys = signatures(oldSide, oldHeader != kNoRow);
    const std::vector<std::uint64_t> newKeys = signatures(newSide, newHeader != kNoRow);
    AlignmentLimits limits;
    limits.maxGapPairs = 4096;
    limits.pairEqualStretches = false;  // a deleted and an inserted column are no edited one
    ColumnSimilarity similar(oldSide, newSide);
    const RowAlignment alignment =
        alignRows(oldKeys, newKeys, [&](std::int32_t o, std::int32_t n) { return similar(o, n); }, limits);
    ColumnMap map = mapOf(alignment, newSide.width);
    map.oldHeaderRow = oldHeader;
    map.newHeaderRow = newHeader;
    return map;
}

std::string columnCaption(const TextGrid& oldRows, std::int32_t col, std::int32_t headerRow) {
    if (headerRow != kNoRow)
        if (const std::string_view header = textAt(oldRows[std::size_t(headerRow)], col); !header.empty())
            return std::string(header);
    for (const TextGrid::Row row : oldRows)
        if (const std::string_view text = textAt(row, col); !text.empty()) return std::string(text);
    return {};
}

int filledCells(const TextGrid& grid, std::int32_t col) {
    int filled = 0;
    for (const TextGrid::Row row : grid) filled += !textAt(row, col).empty();
    return filled;
}

DeletedColumnFacts deletedColumnFacts(const TextGrid& oldRows, const ColumnMap& map) {
    DeletedColumnFacts facts;
    for (const std::int32_t col : map.deleted) {
        facts.captions.push_back(columnCaption(oldRows, col, map.oldHeaderRow));
        facts.filled.push_back(filledCells(oldRows, col));
    }
    return facts;
}

}  // namespace sw
