#include "xlsx/write/messages.h"

#include <cerrno>
#include <cstdio>

#include "xlsx/base/limits.h"
#include "xlsx/base/messages.h"

namespace sw::xlsx::writer::messages {

namespace {

std::string str(std::string_view text) { return std::string(text); }

std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string sheetName(std::string_view name) { return "工作表名称“" + str(name) + "”"; }

constexpr std::string_view kOtherFolder = "请选择其他输出目录后再试";

}  // namespace

std::string sheetNameEmpty() { return "工作表名称不能为空"; }

std::string sheetNameTooLong(std::string_view name) {
    return sheetName(name) + "超过 " + std::to_string(kMaxSheetNameChars) + " 个字符";
}

std::string sheetNameApostrophe(std::string_view name) { return sheetName(name) + "不能以单引号开头或结尾"; }

std::string sheetNameForbiddenCharacter(std::string_view name) {
    return sheetName(name) + "含有不允许的字符（: \\ / ? * [ ] 之一）";
}

std::string sheetNameControlCharacter(std::string_view name) { return sheetName(name) + "含有控制字符"; }

std::string noSuchSheet(std::string_view name) { return "没有名为“" + str(name) + "”的工作表"; }

std::string sheetExists(std::string_view name) { return "已有名为“" + str(name) + "”的工作表"; }

std::string cellOutsideSheet(int col, int row) {
    return "单元格（第 " + std::to_string(col) + " 列，第 " + std::to_string(row) + " 行）超出了工作表的范围";
}

std::string rowOutsideSheet(int row) { return "第 " + std::to_string(row) + " 行超出了工作表的范围"; }

std::string columnsOutsideSheet(int firstCol, int lastCol) {
    return "第 " + std::to_string(firstCol) + " 到 " + std::to_string(lastCol) + " 列不是工作表中的列";
}

std::string formatMissing(int styleId) { return "单元格格式 " + std::to_string(styleId) + " 不存在"; }

std::string columnWidthOutOfRange(double width) {
    return "列宽 " + number(width) + " 超出了 0 到 " + number(kMaxColumnWidth) + " 的范围";
}

std::string rowHeightOutOfRange(double height) {
    return "行高 " + number(height) + " 超出了 0 到 " + number(kMaxRowHeight) + " 的范围";
}

std::string mergeOutsideSheet() { return "合并区域不在工作表的范围内"; }

std::string mergeOverlaps(std::string_view range) { return "合并区域 " + str(range) + " 与之前合并的区域重叠"; }

std::string commentBoxEmpty() { return "批注框的宽和高都必须大于 0"; }

std::string fontNameTooLong(std::string_view name) {
    return "字体名称“" + str(name) + "”超过 " + std::to_string(kMaxFontNameBytes) + " 个字节";
}

std::string fontSizeOutOfRange(double size) {
    return "字号 " + number(size) + " 超出了 1 到 " + number(kMaxFontSize) + " 磅的范围";
}

std::string tooManyFormats() {
    return "工作簿中的单元格格式已达上限 " + std::to_string(kMaxCellFormats) + " 个";
}

std::string pathTooLong(std::size_t bytes) {
    return "保存路径太长（" + std::to_string(bytes) + " 字节；" + std::to_string(kMaxSavePathBytes + 1) +
           " 字节及以上的路径不能使用）。请选择路径更短的输出目录后再试";
}

std::string noPath() { return "没有指定保存位置"; }
std::string saveStopped() { return "已取消"; }

std::string scratchFileFailed() { return "写入临时文件失败（磁盘已满或临时文件夹不可写）"; }

std::string targetIsFolder(std::string_view path) {
    return "“" + str(path) + "”是一个文件夹，不能保存为工作簿";
}

std::string folderMissing(std::string_view folder) {
    return "文件夹“" + str(folder) + "”不存在。" + str(kOtherFolder);
}

std::string noTemporaryName(std::string_view folder) {
    return "在文件夹“" + str(folder) + "”中找不到可用的临时文件名";
}

std::string cannotSave(std::string_view path, std::string_view reason) {
    return "无法保存“" + str(path) + "”：" + str(reason);
}

std::string cannotReplace(std::string_view path, std::error_code code) {
    return "无法替换已有的“" + str(path) + "”（" + sw::messages::systemErrorText(code) +
           "）。如果它正在 Excel 或其他程序中打开，请先关闭后再试";
}

std::string cannotCreate(int errorNumber) {
    if (errorNumber == EACCES || errorNumber == EPERM)
        return "没有在这个文件夹中新建文件的权限。请选择其他输出目录，或请管理员开放该文件夹的写入权限后再试";
    if (errorNumber == EROFS) return "文件夹所在的磁盘是只读的。" + str(kOtherFolder);
    if (errorNumber == ENOSPC) return writeFailed(errorNumber);
    if (errorNumber == 0) return "无法新建文件。" + str(kOtherFolder);
    return "无法新建文件（" + sw::messages::systemErrorText(errorNumber) + "）。" + str(kOtherFolder);
}

std::string writeFailed(int errorNumber) {
    if (errorNumber == ENOSPC) return "磁盘已满，文件没有写完。请清理磁盘空间，或选择其他磁盘上的输出目录后再试";
    const std::string why = errorNumber == 0 ? std::string() : "（" + sw::messages::systemErrorText(errorNumber) + "）";
    return "写入文件时出错，文件没有写完" + why + "。磁盘已满？请检查磁盘空间和存储设备后再试";
}

std::string compressorFailed() { return "压缩数据时出错（zlib）"; }

std::string partTooLarge(std::string_view part) {
    return "工作簿中的一个部件超过 4 GB，超出了 .xlsx 格式的上限（" + str(part) + "）";
}

std::string packageTooLarge() { return "工作簿超过 4 GB 或部件过多，超出了 .xlsx 格式的上限"; }

}  // namespace sw::xlsx::writer::messages
