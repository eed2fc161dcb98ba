#pragma once
// One sheet pair's rows and columns compared as the options say: columns
// matched on their contents or by position, rows matched by a key column, on
// their contents or by position.

#include <string_view>

#include "compare/compare.h"
#include "compare/sheet_diff.h"
#include "xlsx/read/text_grid.h"

namespace sw {

struct GridOptions {
    bool alignRows = false;
    bool alignColumns = false;
    std::string_view keyColumns;  // empty: no key
};

void compareGrids(const xlsx::TextGrid& oldRows, const xlsx::TextGrid& newRows, SheetDiff& diff, const LogSink& log,
                  const GridOptions& options);

}  // namespace sw
