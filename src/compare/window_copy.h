#pragma once
// What the streamed comparisons share: the new sheet's windows copied into
// the output sheet as a copy of the whole sheet would write them.

#include <string_view>
#include <utility>
#include <vector>

#include "compare/copy_sheet.h"
#include "xlsx/read/worksheet_parser.h"
#include "xlsx/write/workbook_writer.h"

namespace sw {

// Row heights as a copy of the whole sheet gives them: every row up to the
// last one holding a text gets its own height or the sheet's default. Rows
// after the last text seen so far wait until a later text shows they are
// inside the sheet; the end of the sheet shows they are not.
class HeightCopy {
public:
    void take(const xlsx::SheetData& window, xlsx::WorksheetWriter& out) {
        const int lastText = window.firstRow + static_cast<int>(window.rows.size()) - 1;
        if (!window.rows.empty()) {
            const double defaultHeight = window.defaultRowHeightCustom ? window.defaultRowHeight : 15.0;
            auto own = waiting_.begin();
            for (int row = settledBefore_; row < window.firstRow; ++row) {
                const bool hasOwn = own != waiting_.end() && own->first == row;
                (void)out.setRowHeight(row, hasOwn ? (own++)->second : defaultHeight);
            }
            for (int row = window.firstRow; row <= lastText; ++row) (void)out.setRowHeight(row, window.rowHeight(row));
            settledBefore_ = lastText + 1;
            waiting_.clear();
        }
        const auto& heights = window.rowHeights;
        for (std::size_t i = static_cast<std::size_t>(std::max(0, lastText + 1 - window.firstRow)); i < heights.size(); ++i)
            if (heights[i] > 0) waiting_.emplace_back(window.firstRow + static_cast<int>(i), heights[i]);
    }
    // Rows before this one have their heights, or get none.
    int settledBefore() const { return settledBefore_; }

private:
    int settledBefore_ = 1;
    std::vector<std::pair<int, double>> waiting_;  // own heights of rows after the last text
};

// Rows [from, to) of the new sheet's window: texts, then formats (when `styles` is given).
void copyRows(const xlsx::SheetData& window, int from, int to, xlsx::WorksheetWriter& out, StyleCarrier* styles,
              std::vector<std::string_view>& texts);

// What a whole copy sets before the texts: widths of every column up to the
// last one used, and the merged ranges; both are known once the sheet is read.
void copySheetWide(const xlsx::SheetData& last, xlsx::WorksheetWriter& out);

// The new sheet copied into the output sheet window by window, each window
// in full as it is read; rows are finished once their heights are settled.
class NewSheetCopy {
public:
    NewSheetCopy(xlsx::WorksheetWriter& out, StyleCarrier* styles) : out_(out), styles_(styles) {}
    void take(const xlsx::SheetWindow& window);

private:
    xlsx::WorksheetWriter& out_;
    StyleCarrier* styles_;
    HeightCopy heights_;
    std::vector<std::string_view> texts_;
    int row_ = 1;  // the first row not copied yet
};

// Row `row` (from 1) of the window, an empty row where it holds none.
xlsx::TextGrid::Row rowAt(const xlsx::SheetData& window, int row);

// The row after the window's rows: where the next window starts, or after the last text of the last one.
int endOf(const xlsx::SheetWindow& window);

}  // namespace sw
