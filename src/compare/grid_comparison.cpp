#include "compare/grid_comparison.h"

#include <optional>
#include <string>

#include "compare/column_alignment.h"
#include "compare/key_matching.h"
#include "compare/row_comparison.h"

namespace sw {

namespace {

// A line of the pair's log text that is no difference, also shown as progress.
void note(SheetDiff& diff, const LogSink& log, const std::string& line) {
    diff.appendLine(line);
    log(line);
}

}  // namespace

void compareGrids(const xlsx::TextGrid& oldRows, const xlsx::TextGrid& newRows, SheetDiff& diff, const LogSink& log,
                  const GridOptions& options) {
    std::optional<ColumnMap> columns;
    if (options.alignColumns) {
        columns = alignColumns(oldRows, newRows);
        if (columns->identity()) columns.reset();
        else diff.useColumns(*columns, deletedColumnFacts(oldRows, *columns));
    }
    const ColumnMap* mapped = columns ? &*columns : nullptr;

    if (!options.keyColumns.empty()) {
        const std::string key(options.keyColumns);
        const std::optional<KeyColumns> keyColumns = findKeyColumns(oldRows, newRows, key, mapped);
        if (!keyColumns) {
            note(diff, log, diff.prefix() + "找不到关键列 " + key + "，按位置对比\n");
            return comparePositional(oldRows, newRows, diff);
        }
        const KeyMatch match = matchByKey(oldRows, newRows, *keyColumns, mapped);
        if (match.repeated)
            note(diff, log, repeatedKeyLine(diff.prefix(), key));
        return compareByKey(oldRows, newRows, match, diff);
    }
    if (options.alignRows) return compareAligned(oldRows, newRows, diff, log);
    comparePositional(oldRows, newRows, diff);
}

}  // namespace sw
