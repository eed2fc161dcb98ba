#pragma once
// Sheet names of a workbook, for the pair drop-downs.

#include <optional>
#include <string>
#include <vector>

#include "xlsx/base/result.h"

namespace utils {

// Every sheet of the workbook in tab order, hidden and chart sheets included;
// the reader's error unchanged when the file cannot be opened as a workbook.
sw::Result<std::vector<std::string>> GetSheets(const std::string& path);
// The same for a workbook that may need its open password.
sw::Result<std::vector<std::string>> GetSheets(const std::string& path, const std::optional<std::string>& password);

}  // namespace utils
