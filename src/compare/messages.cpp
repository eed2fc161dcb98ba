#include "compare/messages.h"

#include "xlsx/base/messages.h"

namespace sw::messages {

namespace {
std::string str(std::string_view text) { return std::string(text); }
constexpr std::string_view kOtherFolder = "请选择其他输出目录后再试";
}  // namespace

std::string fileInTheWay(std::string_view path) {
    return "“" + str(path) + "”是一个文件，不是文件夹，无法在那里创建输出目录。" + str(kOtherFolder);
}

std::string cannotCreateFolder(std::string_view path, std::error_code code) {
    return "无法创建文件夹“" + str(path) + "”（" + systemErrorText(code) + "）。" + str(kOtherFolder);
}

std::string cannotWriteFile(std::string_view path, std::error_code code) {
    return "无法写入“" + str(path) + "”（" + systemErrorText(code) + "）。" + str(kOtherFolder);
}

std::string invalidColorCode(std::string_view code) { return "颜色代码“" + str(code) + "”无效"; }

std::string logTextLost() { return "差异日志的一部分无法从临时文件读回，未写入任何文件"; }

}  // namespace sw::messages
