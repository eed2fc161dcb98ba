#include "xlsx/read/messages.h"

#include "xlsx/base/limits.h"

namespace sw::xlsx::messages {

namespace {

std::string str(std::string_view text) { return std::string(text); }

// How a file in another format becomes one we read.
constexpr std::string_view kSaveAsXlsx = "请用 Excel 打开它，另存为“Excel 工作簿 (*.xlsx)”后再试";
// Excel repairs many damaged workbooks when it opens them.
constexpr std::string_view kRepair =
    "可以试试用 Excel 打开这个工作簿（Excel 会尝试修复），另存为新的 .xlsx 文件后再选择新文件";

std::string damagedPart(std::string_view what, std::string_view part) {
    return "工作簿已损坏：" + str(what) + "（" + str(part) + "）";
}

std::string damagedSheet(std::string_view what, std::string_view part) {
    return "工作表已损坏：" + str(what) + "。" + str(kRepair) + "（" + str(part) + "）";
}

}  // namespace

std::string cannotRead(std::string_view file, std::string_view reason) {
    if (file.empty()) return str(reason);
    return "无法读取“" + str(file) + "”：" + str(reason);
}

std::string fileMissing() { return "文件不存在，请确认它没有被移动、改名或删除"; }

std::string isFolder() { return "这是一个文件夹，不是 Excel 工作簿"; }

std::string cannotOpenFile(std::string_view detail) {
    return "文件打不开，请确认有读取它的权限，并且它没有被其他程序独占（" + str(detail) + "）";
}

std::string notZip() {
    return "不是 .xlsx 工作簿：文件不是 zip 压缩包。如果它是其他格式的表格，" + str(kSaveAsXlsx);
}

std::string oldExcelFormat() {
    return "这是 Excel 97-2003 工作簿（.xls）或其他旧格式的文件，不是 .xlsx 工作簿。" + str(kSaveAsXlsx);
}

std::string encrypted() { return "工作簿已加密（设有打开密码），无法读取。请在 Excel 中去掉密码并保存后再试"; }

std::string binaryWorkbook() {
    return "这是 Excel 二进制工作簿（.xlsb），不是 .xlsx 工作簿。" + str(kSaveAsXlsx);
}

std::string zipTruncated() {
    return "文件不完整或已损坏（找不到 zip 目录），可能没有下载或复制完整。请重新获取这个文件后再试";
}

std::string zipDamaged(std::string_view detail) {
    return "文件已损坏，无法作为 zip 压缩包读取。请重新获取这个文件后再试（" + str(detail) + "）";
}

std::string zipDirectoryDamaged() { return "文件已损坏：zip 目录无法读取。请重新获取这个文件后再试"; }

std::string tooManyEntries(std::uint64_t limit) {
    return "压缩包里的条目超过 " + std::to_string(limit) + " 个，不像正常的工作簿，已拒绝读取";
}

std::string duplicateEntry(std::string_view name) {
    return "文件已损坏：压缩包里有两个名为“" + str(name) + "”的条目，无法确定该读哪一个";
}

std::string outOfMemory() { return "内存不足，请关闭其他程序后再试"; }

std::string noWorkbookPart() {
    return "不是 .xlsx 工作簿：压缩包里没有工作簿内容（_rels/.rels 没有指明工作簿部件）";
}

std::string workbookPartMissing(std::string_view part) {
    return damagedPart("缺少工作簿部件，" + str(kRepair), part);
}

std::string partMissing(std::string_view part) { return damagedPart("缺少其中的一个部件", part); }
std::string readingStopped() { return "已取消"; }

std::string partEncrypted(std::string_view part) {
    return "工作簿中的部件已加密，无法读取。请在 Excel 中去掉密码并保存后再试（" + str(part) + "）";
}

std::string partCannotOpen(std::string_view part, std::string_view detail) {
    return damagedPart("其中的一个部件无法解压", str(part) + "：" + str(detail));
}

std::string partCannotRead(std::string_view part, std::string_view detail) {
    return damagedPart("解压其中的一个部件时出错", str(part) + "：" + str(detail));
}

std::string partUnreadable() { return "工作簿已损坏：其中的一个部件无法读取"; }

std::string partTooLarge(std::string_view part, std::uint64_t limit) {
    return "工作簿中的一个部件解压后超过 " + std::to_string(limit) +
           " 字节，疑为恶意构造的文件（“压缩炸弹”），已拒绝读取（" + str(part) + "）";
}

std::string packageTooLarge(std::string_view part, std::uint64_t limit) {
    return "工作簿解压后总共超过 " + std::to_string(limit) +
           " 字节，疑为恶意构造的文件（“压缩炸弹”），已拒绝读取（读到 " + str(part) + " 时）";
}

std::string malformedXml(std::string_view part, std::uint64_t byteOffset, std::string_view detail) {
    return "工作簿已损坏：其中的一个部件不是有效的 XML。" + str(kRepair) + "（" + str(part) + "，第 " +
           std::to_string(byteOffset) + " 字节：" + str(detail) + "）";
}

std::string doctypeRefused(std::string_view part, std::uint64_t byteOffset) {
    return "工作簿中的一个部件含有文档类型声明（DOCTYPE），出于安全考虑拒绝读取（" + str(part) + "，第 " +
           std::to_string(byteOffset) + " 字节）";
}

std::string noSuchSheet(std::string_view name) { return "工作簿里没有名为“" + str(name) + "”的工作表"; }

std::string sheetPartUnlinked(std::string_view sheet) {
    return "工作表“" + str(sheet) + "”已损坏：工作簿里找不到它的内容（缺少指向它的关系）。" + str(kRepair);
}

std::string badRowNumber(std::string_view part, std::string_view value) {
    return damagedSheet("行号“" + str(value) + "”无效", part);
}

std::string rowOutsideSheet(std::string_view part, long long row) {
    return damagedSheet("第 " + std::to_string(row) + " 行超出了工作表的最大行数 " + std::to_string(kMaxRows), part);
}

std::string badCellReference(std::string_view part, std::string_view ref) {
    return damagedSheet("单元格地址“" + str(ref) + "”无效", part);
}

std::string cellOutsideSheet(std::string_view part, std::string_view ref) {
    return damagedSheet("单元格地址 " + str(ref) + " 超出了工作表的范围", part);
}

std::string rowTooLong(std::string_view part, long long row) {
    return damagedSheet("第 " + std::to_string(row) + " 行的单元格超过 " + std::to_string(kMaxColumns) + " 个", part);
}

std::string badSharedString(std::string_view part, std::string_view cell, std::string_view index, std::size_t count) {
    return damagedSheet("单元格 " + str(cell) + " 引用了第 " + str(index) + " 号共享文本，但共享文本表只有 " +
                            std::to_string(count) + " 项",
                        part);
}

std::string sheetTooLarge(std::string_view part, std::size_t limit, std::string_view cell) {
    return "工作表太大：读到单元格 " + str(cell) + " 时，单元格数将超过 " + std::to_string(limit) +
           " 个。请删除工作表远处多余的内容后再试（" + str(part) + "）";
}

std::string rowsOutOfOrder(std::string_view part) {
    return damagedSheet("行或单元格的顺序颠倒", part);
}

std::string readingStopped(std::string_view part) { return "读取已停止（" + str(part) + "）"; }

}  // namespace sw::xlsx::messages
