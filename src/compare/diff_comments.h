#pragma once
// The comments the comparison puts on cells of the diff workbook.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "xlsx/read/text_grid.h"
#include "xlsx/write/workbook_writer.h"

namespace sw {

// Old rows that are gone from the new sheet: indices into the old grid, from 0.
struct DeletedRows {
    const xlsx::TextGrid& oldRows;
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

// Old columns that are gone from the new sheet: indices into the old grid's
// rows, from 0, and the old header row that names them (-1 when none).
struct DeletedColumns {
    const xlsx::TextGrid& oldRows;
    std::span<const std::int32_t> cols;
    std::int32_t headerRow;
};

// The comment on the header cell of the column that follows deleted columns:
// the deleted rows before the cell's row when given, the old column letters and
// their header texts, and the cell's own old text when it changed too.
xlsx::Comment deletedColumnsComment(const DeletedColumns& columns, const DeletedRows* rows, std::string_view oldVal);

}  // namespace sw
