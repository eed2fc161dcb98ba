#pragma once
// Every reason the reader gives for not reading a workbook, in the words the
// user reads them in (Simplified Chinese): what is wrong, and what to do where
// there is something to do. Details for a developer (part name, byte offset,
// the zip library's own words) follow in parentheses. No text ends a line.

#include <cstdint>
#include <string>
#include <string_view>

namespace sw::xlsx::messages {

// "无法读取“file”：reason"; the reason alone when there is no file name (a
// workbook held in memory).
std::string cannotRead(std::string_view file, std::string_view reason);

// --- the file and its zip package ---
std::string fileMissing();
std::string isFolder();
std::string cannotOpenFile(std::string_view detail);
std::string notZip();
std::string oldExcelFormat();
std::string encrypted();
std::string binaryWorkbook();
std::string zipTruncated();
std::string zipDamaged(std::string_view detail);
std::string zipDirectoryDamaged();
std::string tooManyEntries(std::uint64_t limit);
std::string duplicateEntry(std::string_view name);
std::string outOfMemory();
std::string noWorkbookPart();
std::string workbookPartMissing(std::string_view part);

// --- the parts inside ---
std::string partMissing(std::string_view part);
// The reader's watcher asked it to stop.
std::string readingStopped();
std::string partEncrypted(std::string_view part);
std::string partCannotOpen(std::string_view part, std::string_view detail);
std::string partCannotRead(std::string_view part, std::string_view detail);
std::string partUnreadable();
std::string partTooLarge(std::string_view part, std::uint64_t limit);
std::string packageTooLarge(std::string_view part, std::uint64_t limit);
// `detail` is the tokenizer's own description of what it met, for a developer.
std::string malformedXml(std::string_view part, std::uint64_t byteOffset, std::string_view detail);
std::string doctypeRefused(std::string_view part, std::uint64_t byteOffset);

// --- sheets ---
std::string noSuchSheet(std::string_view name);
std::string sheetPartUnlinked(std::string_view sheet);
std::string badRowNumber(std::string_view part, std::string_view value);
std::string rowOutsideSheet(std::string_view part, long long row);
std::string badCellReference(std::string_view part, std::string_view ref);
std::string cellOutsideSheet(std::string_view part, std::string_view ref);
std::string rowTooLong(std::string_view part, long long row);
std::string badSharedString(std::string_view part, std::string_view cell, std::string_view index, std::size_t count);
std::string sheetTooLarge(std::string_view part, std::size_t limit, std::string_view cell);
// Internal to reading a sheet in windows; never shown when the sheet is then read whole.
std::string rowsOutOfOrder(std::string_view part);
std::string readingStopped(std::string_view part);

}  // namespace sw::xlsx::messages
