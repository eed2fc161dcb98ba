#include "xlsx/base/messages.h"

#include <array>
#include <utility>

namespace sw::messages {

std::string systemErrorText(std::error_code code) {
    static const std::array<std::pair<std::errc, const char*>, 12> kTexts{{
        {std::errc::permission_denied, "没有权限"},
        {std::errc::operation_not_permitted, "没有权限"},
        {std::errc::no_space_on_device, "磁盘已满"},
        {std::errc::read_only_file_system, "磁盘是只读的"},
        {std::errc::no_such_file_or_directory, "路径不存在"},
        {std::errc::not_a_directory, "路径中有一段是文件，不是文件夹"},
        {std::errc::file_exists, "已有同名的文件"},
        {std::errc::is_a_directory, "这是一个文件夹"},
        {std::errc::filename_too_long, "路径太长"},
        {std::errc::device_or_resource_busy, "文件正被其他程序使用"},
        {std::errc::file_too_large, "文件太大"},
        {std::errc::io_error, "读写磁盘时出错"},
    }};
    for (const auto& [errc, text] : kTexts)
        if (code == errc) return text;
    return "系统错误（" + code.message() + "）";
}

std::string systemErrorText(int errorNumber) {
    return systemErrorText(std::error_code(errorNumber, std::generic_category()));
}

}  // namespace sw::messages
