#pragma once
// Reads one worksheet part twice, once from a whole buffer (where plain cells
// take the reader's shortcut past the tokenizer) and once a byte at a time
// (where no element is ever complete in the buffer, so every cell goes
// through the tokenizer), and tells what each way saw.

#include <string>

#include "sliced_source.h"
#include "xlsx/read/worksheet_parser.h"

namespace sw::xlsx::testing {

// The grid, the positional formats and the column count, or the error.
inline std::string describeWorksheet(const Result<SheetData>& sheet) {
    if (!sheet) return "error: " + sheet.message();
    std::string out = "columns " + std::to_string(sheet->maxColumn) + "\n";
    for (std::size_t r = 0; r < sheet->rows.size(); ++r) {
        out += std::to_string(r + 1) + ":";
        for (const std::string_view text : sheet->rows[r]) out += " [" + std::string(text) + "]";
        out += "\n";
    }
    for (std::size_t r = 0; r < sheet->cellStyles.size(); ++r)
        for (const auto& cell : sheet->cellStyles[r])
            out += "style " + std::to_string(r + 1) + "," + std::to_string(cell.col) + "=" +
                   std::to_string(cell.styleId) + "\n";
    return out;
}

struct BothWays {
    std::string whole, byteByByte;
};

inline BothWays readWorksheetBothWays(const std::string& xml, const CellRendering& rendering,
                                      const ReadLimits& limits = {}) {
    SlicedSource whole(xml, xml.size() + 1);
    SlicedSource bytes(xml, 1);
    return {describeWorksheet(parseWorksheet(whole, "sheet.xml", rendering, limits)),
            describeWorksheet(parseWorksheet(bytes, "sheet.xml", rendering, limits))};
}

}  // namespace sw::xlsx::testing
