#pragma once
// Reads one worksheet part, streaming, into a SheetData: the text grid and
// the formatting that belongs to positions.

#include <functional>
#include <string>
#include <vector>

#include "xlsx/base/result.h"
#include "xlsx/numfmt/numfmt.h"
#include "xlsx/read/byte_source.h"
#include "xlsx/read/read_limits.h"
#include "xlsx/read/shared_strings.h"
#include "xlsx/read/workbook.h"

namespace sw::xlsx {

// What turns stored values into display texts, shared by every sheet of a workbook.
struct CellRendering {
    const SharedStrings* sharedStrings = nullptr;
    const std::vector<FormatCode>* formats = nullptr;  // distinct non-General codes
    const std::vector<int>* formatOfStyle = nullptr;   // style id -> index in formats, -1 = General
    bool date1904 = false;
    // Style id -> its format has a text section (FormatCode::hasTextSection);
    // null when no style's has one.
    const std::vector<char>* textSectionOfStyle = nullptr;
};

// Positions come from the r attributes; a row or cell without one follows the
// previous row or cell. Rows and cells out of order are placed where their
// references say, and a later cell at an occupied position replaces the text
// written there before.
Result<SheetData> parseWorksheet(ByteSource& source, const std::string& partName, const CellRendering& rendering,
                                 const ReadLimits& limits);

// Rows from data.firstRow up to endRow (not included); endRow 0 marks the last
// window, which alone holds the sheet's merged ranges.
struct SheetWindow {
    SheetData data;
    int endRow = 0;
};
// Takes each window as it is read; false stops the reading.
using SheetWindowSink = std::function<bool(SheetWindow&&)>;

// The same reading, handing the rows on in windows of about `windowRows` rows
// (fewer for wide rows), so that a sheet of any length is read in little memory.
// The windows together hold exactly what parseWorksheet gives. A sheet whose
// rows or cells go back before a window already handed on cannot be read this
// way: it fails with `notWindowable` set, and is read whole instead.
Status parseWorksheetInWindows(ByteSource& source, const std::string& partName, const CellRendering& rendering,
                               const ReadLimits& limits, std::size_t windowRows, const SheetWindowSink& sink,
                               bool& notWindowable);

}  // namespace sw::xlsx
