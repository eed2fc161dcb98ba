#include "compare/window_copy.h"

#include <algorithm>
#include <span>

#include "xlsx/base/cellref.h"

namespace sw {

using xlsx::SheetData;
using xlsx::SheetWindow;

void copyRows(const SheetData& window, int from, int to, xlsx::WorksheetWriter& out, StyleCarrier* styles,
              std::vector<std::string_view>& texts) {
    const int end = std::min(to, window.firstRow + static_cast<int>(window.rows.size()));
    const std::span<const std::uint32_t> sources(window.sharedStringOfEntry);
    for (int row = from; row < end; ++row) {
        const xlsx::TextGrid::Row gridRow = window.rows[static_cast<std::size_t>(row - window.firstRow)];
        gridRow.viewsInto(texts);
        // Texts that are the new workbook's shared strings are not copied into the diff's.
        if (sources.size() == window.rows.entryCount())
            (void)out.setTexts(1, row, texts, sources.subspan(gridRow.firstEntry(), texts.size()));
        else
            (void)out.setTexts(1, row, texts);
        if (styles == nullptr) continue;
        for (int col = 1; col <= static_cast<int>(texts.size()); ++col)
            if (const int styleId = styles->plain(window.styleIdAt(col, row), window.isNumberUnderTextSection(col, row));
                styleId != 0)
                (void)out.setStyle(col, row, styleId);
    }
}

void copySheetWide(const SheetData& last, xlsx::WorksheetWriter& out) {
    const int cols = last.columnCount();
    for (int col = 1; col <= cols; ++col)
        if (const double width = last.columnWidth(col); width > 0) (void)out.setColumnWidth(col, col, width);
    for (const std::string& ref : last.mergedRanges())
        if (const auto range = xlsx::parseRangeReference(ref)) (void)out.merge(*range);
}

void NewSheetCopy::take(const SheetWindow& window) {
    if (styles_ != nullptr) heights_.take(window.data, out_);
    const int until = endOf(window);
    copyRows(window.data, row_, until, out_, styles_, texts_);
    row_ = std::max(row_, until);
    // Rows after the sheet's last text wait for their heights until its last window shows none come.
    const bool heightsPending = styles_ != nullptr && window.endRow != 0;
    out_.finishRowsBefore(heightsPending ? std::min(row_, heights_.settledBefore()) : row_);
    if (window.endRow == 0 && styles_ != nullptr) copySheetWide(window.data, out_);
}

xlsx::TextGrid::Row rowAt(const SheetData& window, int row) {
    const auto index = static_cast<std::size_t>(row - window.firstRow);
    return row >= window.firstRow && index < window.rows.size() ? window.rows[index] : xlsx::TextGrid::Row();
}

int endOf(const SheetWindow& window) {
    return window.endRow != 0 ? window.endRow : window.data.firstRow + static_cast<int>(window.data.rows.size());
}

}  // namespace sw
