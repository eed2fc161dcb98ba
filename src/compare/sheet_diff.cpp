#include "compare/sheet_diff.h"

#include <algorithm>

#include "xlsx/base/cellref.h"

namespace sw {

SheetDiff::SheetDiff(std::string_view displayName, const xlsx::SheetData& cmpSheet, xlsx::WorksheetWriter& out,
                     StyleCarrier& styles, const MarkSettings& settings, LogText::Storage logStorage)
    : prefix_("[" + std::string(displayName) + "] "), cmpSheet_(&cmpSheet), out_(out), styles_(styles),
      settings_(settings), log_(logStorage) {}

void SheetDiff::compareRows(xlsx::TextGrid::Row oldRow, xlsx::TextGrid::Row newRow, int row,
                            const DeletedRows* deletedBefore) {
    if (control_ != nullptr && !control_->comparedRow(std::uint64_t(row), rowCount_)) return;
    if (!settings_.showOldInComment) deletedBefore = nullptr;
    if (columns_ != nullptr) return compareMapped(oldRow, newRow, row, deletedBefore);
    const std::size_t maxCol = std::max(oldRow.size(), newRow.size());
    for (std::size_t c = 0; c < maxCol; ++c) {
        const std::string_view oldVal = c < oldRow.size() ? oldRow[c] : std::string_view();
        const std::string_view newVal = c < newRow.size() ? newRow[c] : std::string_view();
        if (oldVal == newVal) continue;
        const int col = static_cast<int>(c + 1);
        logChange(col, row, oldVal, newVal);
        markChange(col, row, oldVal, c == 0 ? deletedBefore : nullptr);
        if (c == 0) deletedBefore = nullptr;
    }
    // The first cell did not change: it carries the note alone and is not filled.
    if (deletedBefore != nullptr) (void)out_.addComment(1, row, deletedRowsComment(*deletedBefore, {}));
}

void SheetDiff::compareMapped(xlsx::TextGrid::Row oldRow, xlsx::TextGrid::Row newRow, int row,
                              const DeletedRows* deletedBefore) {
    auto textAt = [](xlsx::TextGrid::Row r, std::int32_t c) {
        return c != kNoRow && std::size_t(c) < r.size() ? r[std::size_t(c)] : std::string_view();
    };
    const std::vector<std::int32_t>& oldOfNew = columns_->oldOfNew;
    const bool notesHere = settings_.showOldInComment && row == noteRow_;
    auto note = columnNotes_.begin();
    for (std::size_t c = 0; c < oldOfNew.size(); ++c) {
        const std::string_view oldVal = textAt(oldRow, oldOfNew[c]);
        const std::string_view newVal = textAt(newRow, std::int32_t(c));
        const bool noted = notesHere && note != columnNotes_.end() && note->col == std::int32_t(c);
        const DeletedRows* rowsNote = c == 0 ? deletedBefore : nullptr;
        if (oldVal == newVal && !noted) continue;
        const int col = static_cast<int>(c + 1);
        if (oldVal != newVal) logChange(col, row, oldVal, newVal);
        if (noted) {
            // Changed or not, the cell names the deleted columns; it is filled only when changed.
            if (oldVal != newVal) markChange(col, row, {}, nullptr);
            const std::string_view changedFrom = oldVal != newVal ? oldVal : std::string_view();
            (void)out_.addComment(col, row, deletedColumnsComment(noteOf(*note++), rowsNote, changedFrom));
        } else {
            markChange(col, row, oldVal, rowsNote);
        }
        if (c == 0) deletedBefore = nullptr;
    }
    if (deletedBefore != nullptr) (void)out_.addComment(1, row, deletedRowsComment(*deletedBefore, {}));
}

void SheetDiff::logChange(int col, int row, std::string_view oldVal, std::string_view newVal) {
    log_ += prefix_;
    log_ += xlsx::cellReference(col, row);
    log_ += ": ";
    log_ += oldVal;
    log_ += " → ";
    log_ += newVal;
    log_ += '\n';
    (void)out_.setText(col, row, newVal);
    ++count_;
}

void SheetDiff::useColumns(const ColumnMap& columns, DeletedColumnFacts deleted) {
    columns_ = &columns;
    deleted_ = std::move(deleted);
    noteRow_ = (columns.newHeaderRow == kNoRow ? 0 : columns.newHeaderRow) + 1;
    const std::int32_t lastCol = std::max<std::int32_t>(0, std::int32_t(columns.oldOfNew.size()) - 1);
    for (std::size_t i = 0; i < columns.deleted.size(); ++i) {
        const std::int32_t oldCol = columns.deleted[i];
        log_ += prefix_;
        log_ += "删除列: 旧表第 " + xlsx::columnLetters(oldCol + 1) + " 列: ";
        log_ += deleted_.captions[i];
        log_ += '\n';
        count_ += deleted_.filled[i];
        // Columns deleted at the end go with the last column.
        const std::int32_t col = std::min(columns.deletedBefore[i], lastCol);
        if (columnNotes_.empty() || columnNotes_.back().col != col) columnNotes_.push_back({col, i, 0});
        ++columnNotes_.back().count;
    }
}

DeletedColumns SheetDiff::noteOf(const ColumnNote& note) const {
    return DeletedColumns{std::span(columns_->deleted).subspan(note.first, note.count),
                          std::span(deleted_.captions).subspan(note.first, note.count)};
}

// The changed cell's format, then its comment.
void SheetDiff::markChange(int col, int row, std::string_view oldVal, const DeletedRows* deletedBefore) {
    const bool numberText = cmpSheet_->isNumberUnderTextSection(col, row);
    const int styleId = settings_.keepOriginalFormat ? styles_.highlighted(cmpSheet_->styleIdAt(col, row), numberText)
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
    auto filled = std::count_if(oldRow.begin(), oldRow.end(), [](std::string_view t) { return !t.empty(); });
    if (columns_ != nullptr)
        for (const std::int32_t col : columns_->deleted)
            filled -= std::size_t(col) < oldRow.size() && !oldRow[std::size_t(col)].empty();
    count_ += static_cast<int>(filled);
}

}  // namespace sw
