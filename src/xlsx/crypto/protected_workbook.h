#pragma once
// Opening a workbook that may be encrypted with an open password. A plain
// .xlsx is opened as always; an encrypted one is tried with Excel's default
// password first, then with the password given, and decrypted in memory only.

#include <optional>
#include <string>

#include "xlsx/read/workbook.h"

namespace sw::xlsx {

enum class PasswordProblem { None, Missing, Wrong };

// How the workbook was opened, or why its password kept it closed.
struct WorkbookAccess {
    bool needsPassword = false;  // encrypted with a password of its own (not Excel's default)
    PasswordProblem problem = PasswordProblem::None;
};

Result<Workbook> openWorkbook(const std::string& path, const std::optional<std::string>& password,
                              WorkbookAccess& access, const ReadLimits& limits = {});

// The same for a file's bytes held in memory; errors carry no file name.
Result<Workbook> openWorkbookBytes(std::string_view bytes, const std::optional<std::string>& password,
                                   WorkbookAccess& access, const ReadLimits& limits = {});

// Only the sheet list of a workbook that may be encrypted, in tab order (see
// Workbook::readSheetList); `access` as for openWorkbook.
Result<std::vector<SheetInfo>> readSheetList(const std::string& path, const std::optional<std::string>& password,
                                             WorkbookAccess& access, const ReadLimits& limits = {});

// Whether the file needs a password of its own, and whether `password` is
// right, without decrypting it; a file that is not an encrypted workbook (or
// is damaged) needs none here: opening it says what is wrong.
WorkbookAccess checkPassword(const std::string& path, const std::optional<std::string>& password,
                             const ReadLimits& limits = {});

}  // namespace sw::xlsx
