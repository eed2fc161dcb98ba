#pragma once
// Rows of an old and a new sheet matched by a key column the user names (an
// order number, an employee number): wherever they stand, an old and a new row
// correspond when their key texts are equal. Rows above and including the
// header row stay matched by position; rows whose key is empty are aligned on
// their contents among themselves.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "compare/column_alignment.h"
#include "xlsx/read/text_grid.h"

namespace sw {

// The key's columns in both sheets, side by side, one per part of the key.
struct KeyColumns {
    std::vector<std::int32_t> oldCols;
    std::vector<std::int32_t> newCols;
    std::int32_t oldHeaderRow = kNoRow;
    std::int32_t newHeaderRow = kNoRow;
};

// `key` is one or more parts joined by "," (or "，"): column letters within
// the sheets' columns (of the new sheet, its old column through `columns` when
// given), else a header text. Nothing when a part is found on neither form.
std::optional<KeyColumns> findKeyColumns(const xlsx::TextGrid& oldRows, const xlsx::TextGrid& newRows,
                                         std::string_view key, const ColumnMap* columns);

struct KeyMatch {
    std::vector<std::int32_t> oldOfNew;  // for each new row: its old row, kNoRow when inserted
    std::vector<std::int32_t> deleted;   // old rows without a new one, in order
    bool repeated = false;               // a key occurs more than once in either sheet
};

// Repeated keys are paired in their order of appearance. Empty keys are aligned
// on the rows' texts over `columns`' matched columns when given.
KeyMatch matchByKey(const xlsx::TextGrid& oldRows, const xlsx::TextGrid& newRows, const KeyColumns& key,
                    const ColumnMap* columns);

// The text without blanks at either end (ASCII white space, U+00A0, U+3000).
std::string_view trimBlanks(std::string_view text);

}  // namespace sw
