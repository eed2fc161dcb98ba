#pragma once
// What row alignment knows of a sheet's rows: one 64-bit key per row, and
// whether two rows look like one row edited.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "xlsx/read/text_grid.h"

namespace sw {

// A hash of the row's texts with its trailing empty texts dropped: rows that
// show the same texts get the same key, an empty row included.
std::uint64_t rowKey(xlsx::TextGrid::Row row);
std::uint64_t rowKey(std::span<const std::string_view> row);
std::vector<std::uint64_t> rowKeys(const xlsx::TextGrid& grid);

// Similar: of the columns where either row has a text, at least half hold the
// same non-empty text in both rows (and at least one does).
bool similarRows(xlsx::TextGrid::Row oldRow, xlsx::TextGrid::Row newRow);

// The same over some columns only: `cols` names the row's columns (from 0) to
// take, in order; both sides name their columns in one order.
std::uint64_t rowKey(xlsx::TextGrid::Row row, std::span<const std::int32_t> cols);
bool similarRows(xlsx::TextGrid::Row oldRow, std::span<const std::int32_t> oldCols, xlsx::TextGrid::Row newRow,
                 std::span<const std::int32_t> newCols);

// A hash for keys of other things (headers, columns, key texts): texts mixed
// in one by one, then finished.
std::uint64_t mixKey(std::uint64_t hash, std::string_view text);
std::uint64_t finishKey(std::uint64_t hash);

}  // namespace sw
