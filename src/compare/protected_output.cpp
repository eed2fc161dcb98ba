#include "compare/protected_output.h"

#include "compare/text_file.h"
#include "xlsx/base/limits.h"
#include "xlsx/crypto/encrypted_package.h"

namespace sw {
namespace {

constexpr double kLogColumnWidth = 120;

// A diff sheet may already bear the name: the log then takes "差异日志 (2)" or the next free one.
std::string freeSheetName(xlsx::WorkbookWriter& diff) {
    std::string name(kLogSheetName);
    for (int n = 2; diff.sheet(name) != nullptr; ++n) name = std::string(kLogSheetName) + " (" + std::to_string(n) + ")";
    return name;
}

Status addLogSheet(xlsx::WorkbookWriter& diff, std::string_view logText) {
    auto sheet = diff.addSheet(freeSheetName(diff));
    if (!sheet) return sheet.error();
    if (Status widened = (*sheet)->setColumnWidth(1, 1, kLogColumnWidth); !widened) return widened;
    int row = 1;
    for (std::size_t start = 0; start < logText.size() && row <= xlsx::kMaxRows; ++row) {
        std::size_t end = logText.find('\n', start);
        if (end == std::string_view::npos) end = logText.size();
        const std::string_view line = logText.substr(start, end - start);
        if (!line.empty())
            if (Status set = (*sheet)->setText(1, row, line); !set) return set;
        start = end + 1;
    }
    return {};
}

}  // namespace

Status saveProtected(xlsx::WorkbookWriter& diff, std::string_view logText, const std::string& path,
                     const std::string& password) {
    if (Status added = addLogSheet(diff, logText); !added) return added;
    auto package = diff.saveToMemory();
    if (!package) return package.error();
    auto encrypted = xlsx::crypto::encryptPackage(*package, password);
    if (!encrypted) return encrypted.error();
    return writeTextFile(path, *encrypted);
}

}  // namespace sw
