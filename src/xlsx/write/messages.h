#pragma once
// Every reason the writer gives for refusing a write or failing a save, in the
// words the user reads them in (Simplified Chinese): what is wrong, and what
// to do where there is something to do. No text ends a line.

#include <string>
#include <string_view>
#include <system_error>

namespace sw::xlsx::writer::messages {

// --- sheet names ---
std::string sheetNameEmpty();
std::string sheetNameTooLong(std::string_view name);
std::string sheetNameApostrophe(std::string_view name);
std::string sheetNameForbiddenCharacter(std::string_view name);
std::string sheetNameControlCharacter(std::string_view name);
std::string noSuchSheet(std::string_view name);
std::string sheetExists(std::string_view name);

// --- cells, formats, sizes, merges and comments ---
std::string cellOutsideSheet(int col, int row);
std::string rowOutsideSheet(int row);
std::string columnsOutsideSheet(int firstCol, int lastCol);
std::string formatMissing(int styleId);
std::string columnWidthOutOfRange(double width);
std::string rowHeightOutOfRange(double height);
std::string mergeOutsideSheet();
std::string mergeOverlaps(std::string_view range);
std::string commentBoxEmpty();
std::string fontNameTooLong(std::string_view name);
std::string fontSizeOutOfRange(double size);
std::string tooManyFormats();

// --- saving ---
std::string pathTooLong(std::size_t bytes);
std::string noPath();
// The save's watcher asked it to stop.
std::string saveStopped();
std::string scratchFileFailed();
std::string targetIsFolder(std::string_view path);
std::string folderMissing(std::string_view folder);
std::string noTemporaryName(std::string_view folder);
// "无法保存“path”：reason"
std::string cannotSave(std::string_view path, std::string_view reason);
std::string cannotReplace(std::string_view path, std::error_code code);
// The file could not be created; `errorNumber` is the system's errno, 0 when unknown.
std::string cannotCreate(int errorNumber);
// Writing stopped half way; `errorNumber` is the system's errno, 0 when unknown.
std::string writeFailed(int errorNumber);
std::string compressorFailed();
std::string partTooLarge(std::string_view part);
std::string packageTooLarge();

}  // namespace sw::xlsx::writer::messages
