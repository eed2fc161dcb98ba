#pragma once
// The diff of password-protected workbooks holds their texts, so it is kept as
// protected as they were: the log goes into a sheet of the diff workbook instead
// of a clear text file, and the workbook is saved encrypted with a password.

#include <string>
#include <string_view>

#include "compare/log_text.h"
#include "xlsx/base/result.h"
#include "xlsx/write/workbook_writer.h"

namespace sw {

inline constexpr std::string_view kLogSheetName = "差异日志";

// Adds the log sheet (one line of the log per row in column A), encrypts the
// package in memory and writes it to `path` whole or not at all.
Status saveProtected(xlsx::WorkbookWriter& diff, const LogText& logText, const std::string& path,
                     const std::string& password);

}  // namespace sw
