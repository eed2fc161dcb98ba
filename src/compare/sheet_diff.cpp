#include "compare/sheet_diff.h"

#include <algorithm>

#include "xlsx/base/cellref.h"

namespace sw {

SheetDiff::SheetDiff(std::string_view displayName, const xlsx::SheetData& cmpSheet, xlsx::WorksheetWriter& out,
                     StyleCarrier& styles, const MarkSettings& settings)
    : prefix_("[" + std::string(displayName) + "] "), cmpSheet_(cmpSheet), out_(out), styles_(styles),
      settings_(settings) {}

void SheetDiff::compareRows(xlsx::TextGrid::Row oldRow, xlsx::TextGrid::Row newRow, int row,
                            const DeletedRows* deletedBefore) {
    if (control_ != nullptr && !control_->comparedRow(std::uint64_t(row), rowCount_)) return;
    if (!settings_.showOldInComment) deletedBefore = nullptr;
    const std::size_t maxCol = std::max(oldRow.size(), newRow.size());
    for (std::size_t c = 0; c < maxCol; ++c) {
        const std::string_view oldVal = c < oldRow.size() ? oldRow[c] : std::string_view();
        const std::string_view newVal = c < newRow.size() ? newRow[c] : std::string_view();
        if (oldVal == newVal) continue;
        const int col = static_cast<int>(c + 1);
        log_ += prefix_;
        log_ += xlsx::cellReference(col, row);
        log_ += ": ";
        log_ += oldVal;
        log_ += " → ";
        log_ += newVal;
        log_ += '\n';
        (void)out_.setText(col, row, newVal);
        markChange(col, row, oldVal, c == 0 ? deletedBefore : nullptr);
        if (c == 0) deletedBefore = nullptr;
        ++count_;
    }
    // The first cell did not change: it carries the note alone and is not filled.
    if (deletedBefore != nullptr) (void)out_.addComment(1, row, deletedRowsComment(*deletedBefore, {}));
}

// The changed cell's format, then its comment.
void SheetDiff::markChange(int col, int row, std::string_view oldVal, const DeletedRows* deletedBefore) {
    const bool numberText = cmpSheet_.isNumberUnderTextSection(col, row);
    const int styleId = settings_.keepOriginalFormat ? styles_.highlighted(cmpSheet_.styleIdAt(col, row), numberText)
                                                     : settings_.highlightStyleId;
    (void)out_.setStyle(col, row, styleId);
    if (deletedBefore != nullptr) (void)out_.addComment(col, row, deletedRowsComment(*deletedBefore, oldVal));
    else if (settings_.showOldInComment && !oldVal.empty()) (void)out_.addComment(col, row, oldTextComment(oldVal));
}

void SheetDiff::logDeletedRow(xlsx::TextGrid::Row oldRow, int oldRowNumber) {
    log_ += prefix_;
    log_ += "删除行: 旧表第 " + std::to_string(oldRowNumber) + " 行: ";
    log_ += joinedTexts(oldRow);
    log_ += '\n';
    const auto filled = std::count_if(oldRow.begin(), oldRow.end(), [](std::string_view t) { return !t.empty(); });
    count_ += static_cast<int>(filled);
}

}  // namespace sw
