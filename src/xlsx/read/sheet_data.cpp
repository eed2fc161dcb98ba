#include <algorithm>

#include "xlsx/read/workbook.h"

namespace sw::xlsx {

namespace {
constexpr double kDefaultColumnWidth = 9.140625;
constexpr double kDefaultRowHeight = 15.0;
}  // namespace

int SheetData::styleIdAt(int col, int row) const {
    if (row < firstRow || col < 1) return 0;
    const auto rowIndex = static_cast<std::size_t>(row - firstRow);
    if (rowIndex < cellStyles.size()) {
        const auto& cells = cellStyles[rowIndex];
        // Rows whose cells all carry a format are dense: the cell sits at its column's index.
        const auto guess = static_cast<std::size_t>(col - 1);
        if (guess < cells.size() && cells[guess].col == col) return cells[guess].styleId;
        const auto at = std::lower_bound(cells.begin(), cells.end(), col,
                                         [](const CellStyle& c, int wanted) { return c.col < wanted; });
        if (at != cells.end() && at->col == col) return at->styleId;
    }
    if (rowIndex < rowStyles.size() && rowStyles[rowIndex] != 0) return rowStyles[rowIndex];
    for (auto spec = columns.rbegin(); spec != columns.rend(); ++spec)
        if (spec->first <= col && col <= spec->last && spec->styleId != 0) return spec->styleId;
    return 0;
}

bool SheetData::isNumberUnderTextSection(int col, int row) const {
    if (row < firstRow || static_cast<std::size_t>(row - firstRow) >= numbersUnderTextSections.size()) return false;
    const auto& cols = numbersUnderTextSections[static_cast<std::size_t>(row - firstRow)];
    return std::binary_search(cols.begin(), cols.end(), col);
}

int SheetData::columnCount() const { return maxColumn; }

double SheetData::columnWidth(int col) const {
    for (auto spec = columns.rbegin(); spec != columns.rend(); ++spec)
        if (spec->first <= col && col <= spec->last && spec->width != 0) return spec->width;
    return defaultColumnWidth > 0 ? defaultColumnWidth : kDefaultColumnWidth;
}

double SheetData::rowHeight(int row) const {
    const auto index = static_cast<std::size_t>(row - firstRow);
    if (row >= firstRow && index < rowHeights.size() && rowHeights[index] > 0) return rowHeights[index];
    return defaultRowHeightCustom ? defaultRowHeight : kDefaultRowHeight;
}

}  // namespace sw::xlsx
