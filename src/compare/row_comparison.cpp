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

std::string positionalLine(const PositionalGap& gap) {
    return "行对齐: 第 " + std::to_string(gap.firstNewRow + 1) + "–" + std::to_string(gap.lastNewRow + 1) +
           " 行之间差异过多，按位置对比\n";
}

// The index of the last step that has a new row; links.size() when none has.
std::size_t lastNewLink(const std::vector<RowLink>& links) {
    const auto last = std::find_if(links.rbegin(), links.rend(), [](RowLink l) { return l.newRow != kNoRow; });
    return last == links.rend() ? links.size() : std::size_t(links.rend() - last) - 1;
}

}  // namespace

void comparePositional(const TextGrid& oldRows, const TextGrid& newRows, SheetDiff& diff) {
    const std::size_t maxRow = std::max(oldRows.size(), newRows.size());
    for (std::size_t r = 0; r < maxRow; ++r) {
        const TextGrid::Row oldRow = r < oldRows.size() ? oldRows[r] : TextGrid::Row();
        const TextGrid::Row newRow = r < newRows.size() ? newRows[r] : TextGrid::Row();
        diff.compareRows(oldRow, newRow, static_cast<int>(r + 1));
    }
}

void compareAligned(const TextGrid& oldRows, const TextGrid& newRows, SheetDiff& diff, const LogSink& log) {
    const RowAlignment alignment = alignGrids(oldRows, newRows);
    const std::vector<RowLink>& links = alignment.links;
    const std::size_t last = lastNewLink(links);
    auto gap = alignment.positionalGaps.begin();
    std::vector<std::int32_t> deleted;  // since the last new row; the deleted rows at the end go with it
    for (std::size_t i = 0; i < links.size(); ++i) {
        if (gap != alignment.positionalGaps.end() && gap->firstLink == i) {
            const std::string line = positionalLine(*gap++);
            diff.appendLine(line);
            log(line);
        }
        const RowLink link = links[i];
        if (link.newRow == kNoRow) {
            diff.logDeletedRow(oldRows[std::size_t(link.oldRow)], link.oldRow + 1);
            deleted.push_back(link.oldRow);
            continue;
        }
        if (i == last)
            for (std::size_t j = i + 1; j < links.size(); ++j) deleted.push_back(links[j].oldRow);
        const DeletedRows note{oldRows, deleted};
        const TextGrid::Row oldRow = link.oldRow == kNoRow ? TextGrid::Row() : oldRows[std::size_t(link.oldRow)];
        diff.compareRows(oldRow, newRows[std::size_t(link.newRow)], link.newRow + 1, deleted.empty() ? nullptr : &note);
        deleted.clear();
    }
    // The new sheet has no row at all: its first cell names the deleted rows.
    if (last == links.size() && !deleted.empty()) {
        const DeletedRows note{oldRows, deleted};
        diff.compareRows(TextGrid::Row(), TextGrid::Row(), 1, &note);
    }
}

}  // namespace sw
