#include "cli/passwords.h"

#include <fstream>
#include <iostream>

#include "platform/console.h"
#include "platform/environment.h"
#include "platform/files.h"

namespace sw::cli {
namespace {

// The first line, without its line end and without a UTF-8 byte order mark
// (Notepad writes one).
std::string firstLine(std::istream& in) {
    std::string line;
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
    return line;
}

}  // namespace

Result<std::optional<std::string>> readPassword(const PasswordOption& option) {
    if (option.file == "-") return std::optional<std::string>(firstLine(std::cin));
    if (!option.file.empty()) {
        std::ifstream in(platform::pathFromUtf8(option.file), std::ios::binary);
        if (!in) return makeError("无法读取密码文件“" + option.file + "”（" + option.fileSwitch + "）");
        return std::optional<std::string>(firstLine(in));
    }
    return platform::environmentVariable(option.variable.c_str());
}

std::string passwordMessage(const std::string& path, xlsx::PasswordProblem problem, const PasswordOption& option) {
    switch (problem) {
    case xlsx::PasswordProblem::Missing:
        return "“" + path + "”设有打开密码：请用 " + option.fileSwitch + " 或 " + option.variable + " 提供密码";
    case xlsx::PasswordProblem::Wrong: return "“" + path + "”的密码不正确";
    case xlsx::PasswordProblem::None: break;
    }
    return {};
}

std::optional<xlsx::Workbook> openForCommand(const std::string& path, const PasswordOption& option, int& status) {
    auto password = readPassword(option);
    if (!password) {
        platform::writeStderr(password.message() + '\n');
        status = kPasswordStatus;
        return std::nullopt;
    }
    xlsx::WorkbookAccess access;
    auto workbook = xlsx::openWorkbook(path, *password, access);
    if (workbook) return std::move(*workbook);
    const std::string problem = passwordMessage(path, access.problem, option);
    platform::writeStderr((problem.empty() ? workbook.message() : problem) + '\n');
    status = problem.empty() ? 1 : kPasswordStatus;
    return std::nullopt;
}

}  // namespace sw::cli
