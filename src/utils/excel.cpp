#include "utils/excel.h"

#include "xlsx/crypto/protected_workbook.h"
#include "xlsx/read/workbook.h"

namespace utils {

sw::Result<std::vector<std::string>> GetSheets(const std::string& path, const std::optional<std::string>& password) {
    sw::xlsx::WorkbookAccess access;
    auto workbook = sw::xlsx::openWorkbook(path, password, access);
    if (!workbook) return workbook.error();
    std::vector<std::string> names;
    for (const sw::xlsx::SheetInfo& sheet : workbook->sheets()) names.push_back(sheet.name);
    return names;
}

sw::Result<std::vector<std::string>> GetSheets(const std::string& path) {
    auto workbook = sw::xlsx::Workbook::open(path);
    if (!workbook) return workbook.error();
    std::vector<std::string> names;
    for (const sw::xlsx::SheetInfo& sheet : workbook->sheets()) names.push_back(sheet.name);
    return names;  // the workbook closes when it goes out of scope
}

}  // namespace utils
