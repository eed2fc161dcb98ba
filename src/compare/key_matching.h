#pragma once
// Rows of an old and a new sheet matched by a key column the user names (an
// order number, an employee number): wherever they stand, an old and a new row
// correspond when their key texts are equal. Rows above and including the
// header row stay matched by position; rows whose key is empty are aligned on
// their contents among themselves.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compare/column_alignment.h"
#include "compare/key_texts.h"
#include "compare/row_alignment.h"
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

// What finding the key columns looks at in a sheet: its rows down to the tenth
// holding a text (all when fewer do), how many columns its widest row has, and
// its first row holding a text (kNoRow when none does).
struct SheetTop {
    const xlsx::TextGrid& rows;
    std::int32_t width = 0;
    std::int32_t firstFilledRow = kNoRow;
};
inline constexpr int kHeaderSearchRows = 10;
std::optional<KeyColumns> findKeyColumns(const SheetTop& oldTop, const SheetTop& newTop, std::string_view key,
                                         const ColumnMap* columns);

// The log line of a key that occurs more than once.
std::string repeatedKeyLine(std::string_view prefix, std::string_view key);

struct KeyMatch {
    std::vector<std::int32_t> oldOfNew;  // for each new row: its old row, kNoRow when inserted
    std::vector<std::int32_t> deleted;   // old rows without a new one, in order
    bool repeated = false;               // a key occurs more than once in either sheet
};

// Repeated keys are paired in their order of appearance. Empty keys are aligned
// on the rows' texts over `columns`' matched columns when given.
KeyMatch matchByKey(const xlsx::TextGrid& oldRows, const xlsx::TextGrid& newRows, const KeyColumns& key,
                    const ColumnMap* columns);

// The same in parts, for rows that are not all in memory. Each row's key texts
// in the order of the key's parts, for each row of the sheet:
KeyTexts keyTexts(const xlsx::TextGrid& rows, const std::vector<std::int32_t>& cols);
// Pairs new rows with old ones among those whose key texts are not all empty,
// below both header rows; the rows of empty keys go to `alignUnkeyed`, which
// pairs them in `match`.
using UnkeyedAligner = std::function<void(const std::vector<std::int32_t>& oldUnkeyed,
                                          const std::vector<std::int32_t>& newUnkeyed, KeyMatch& match)>;
KeyMatch matchKeyTexts(const KeyTexts& oldKeys, const KeyTexts& newKeys, const KeyColumns& key,
                       const UnkeyedAligner& alignUnkeyed);
// Takes the pairs an alignment of the unkeyed rows found.
void pairUnkeyed(const std::vector<RowLink>& links, const std::vector<std::int32_t>& oldUnkeyed,
                 const std::vector<std::int32_t>& newUnkeyed, KeyMatch& match);

// The text without blanks at either end (ASCII white space, U+00A0, U+3000).
std::string_view trimBlanks(std::string_view text);

}  // namespace sw
