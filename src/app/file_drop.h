#pragma once
// Workbooks dropped on the window or named on the command line.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/app.h"

class QMimeData;

namespace sw {

// What a drop does: an error for the message box, or the workbooks to take in order.
struct DropPlan {
    std::string error;
    std::vector<std::pair<WorkbookSide, std::string>> takes;
    std::string logLine;  // said before the takes; empty when there is nothing to say
};

// One .xlsx goes to `target` (none: the drop is not for this window); two go by
// their modification time, the earlier one old; anything else is refused with
// the chooser's message.
DropPlan planDrop(const std::vector<std::string>& paths, std::optional<WorkbookSide> target);

// The local files of a drag, as UTF-8 paths with the system's separators; an
// entry that is no local file comes as an empty path.
std::vector<std::string> droppedPaths(const QMimeData& data);

// Lets the window take dropped workbooks, highlighting the area a drop will land in.
void acceptFileDrops(ExcelCompareApp& app);

}  // namespace sw
