#pragma once
// The rows of a worksheet being built, as held in memory and in a row spill.

#include <cstdint>
#include <vector>

namespace sw::xlsx::writer {

struct SheetCell {
    std::int32_t col;
    std::uint32_t text;   // shared-string index, Worksheet::kNoText for a cell with a format only
    std::int32_t style;
};

struct SheetRow {
    std::int32_t number;
    double height = -1;             // < 0: no height of its own
    std::vector<SheetCell> cells;   // sorted by column
};

}  // namespace sw::xlsx::writer
