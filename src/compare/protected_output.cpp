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

// The log's lines, one a row; a line may span two of the log's pieces.
Status addLogSheet(xlsx::WorkbookWriter& diff, const LogText& logText) {
    auto sheet = diff.addSheet(freeSheetName(diff));
    if (!sheet) return sheet.error();
    if (Status widened = (*sheet)->setColumnWidth(1, 1, kLogColumnWidth); !widened) return widened;
    int row = 1;
    std::string partLine;  // the start of a line the last piece cut
    Status status;
    auto addLine = [&](std::string_view line) {
        if (!line.empty()) status = (*sheet)->setText(1, row, line);
        return ++row <= xlsx::kMaxRows && status;
    };
    const bool whole = logText.read([&](std::string_view piece) {
        for (std::size_t end; (end = piece.find('\n')) != std::string_view::npos; piece.remove_prefix(end + 1)) {
            const bool more = partLine.empty() ? addLine(piece.substr(0, end))
                                               : addLine(partLine.append(piece.substr(0, end)));
            partLine.clear();
            if (!more) return false;
        }
        partLine += piece;
        return true;
    });
    if (!status) return status;
    if (whole && !partLine.empty()) (void)addLine(partLine);
    return status;
}

}  // namespace

Status saveProtected(xlsx::WorkbookWriter& diff, const LogText& logText, const std::string& path,
                     const std::string& password) {
    if (Status added = addLogSheet(diff, logText); !added) return added;
    auto package = diff.saveToMemory();
    if (!package) return package.error();
    auto encrypted = xlsx::crypto::encryptPackage(*package, password);
    if (!encrypted) return encrypted.error();
    return writeTextFile(path, *encrypted);
}

}  // namespace sw
