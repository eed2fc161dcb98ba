#pragma once
// The comments the comparison puts on cells of the diff workbook.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "xlsx/read/text_grid.h"
#include "xlsx/write/workbook_writer.h"

namespace sw {

// The old sheet's rows by number, from 0: a grid read whole, or rows kept
// elsewhere and handed out one at a time.
class OldRows {
public:
    using RowAt = std::function<xlsx::TextGrid::Row(std::int32_t row)>;
    OldRows(const xlsx::TextGrid& grid) : grid_(&grid) {}  // NOLINT: a grid is the usual source
    explicit OldRows(RowAt rowAt) : rowAt_(std::move(rowAt)) {}
    xlsx::TextGrid::Row operator[](std::size_t row) const {
        return grid_ != nullptr ? (*grid_)[row] : rowAt_(static_cast<std::int32_t>(row));
    }

private:
    const xlsx::TextGrid* grid_ = nullptr;
    RowAt rowAt_;
};

// Old rows that are gone from the new sheet: their numbers, from 0.
struct DeletedRows {
    OldRows oldRows;
    std::span<const std::int32_t> rows;
};

// The row's non-empty texts joined by " | ".
std::string joinedTexts(xlsx::TextGrid::Row row);

// A changed cell's comment: "旧数据: " and the old text.
xlsx::Comment oldTextComment(std::string_view oldVal);

// The comment on the first cell of the row that follows deleted rows: the old
// row numbers and their texts (the first few, each cut short), and after them
// the cell's own old text when the cell changed too (`oldVal` not empty).
xlsx::Comment deletedRowsComment(const DeletedRows& deleted, std::string_view oldVal);

// Old columns that are gone from the new sheet: their indices (from 0) and
// what names each (see columnCaption), side by side.
struct DeletedColumns {
    std::span<const std::int32_t> cols;
    std::span<const std::string> captions;
};

// The comment on the header cell of the column that follows deleted columns:
// the deleted rows before the cell's row when given, the old column letters and
// their header texts, and the cell's own old text when it changed too.
xlsx::Comment deletedColumnsComment(const DeletedColumns& columns, const DeletedRows* rows, std::string_view oldVal);

}  // namespace sw
