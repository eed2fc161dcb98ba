#pragma once
// What row alignment knows of a sheet's rows: one 64-bit key per row, and
// whether two rows look like one row edited.

#include <cstdint>
#include <vector>

#include "xlsx/read/text_grid.h"

namespace sw {

// A hash of the row's texts with its trailing empty texts dropped: rows that
// show the same texts get the same key, an empty row included.
std::uint64_t rowKey(xlsx::TextGrid::Row row);
std::vector<std::uint64_t> rowKeys(const xlsx::TextGrid& grid);

// Similar: of the columns where either row has a text, at least half hold the
// same non-empty text in both rows (and at least one does).
bool similarRows(xlsx::TextGrid::Row oldRow, xlsx::TextGrid::Row newRow);

}  // namespace sw
