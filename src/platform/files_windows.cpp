// Windows: paths are UTF-16 and every call takes the wide form; the standard
// library's own conversions would go through the ANSI code page or throw.
#include <windows.h>

#include "platform/files.h"
#include "platform/utf16_windows.h"

namespace sw::platform {

std::filesystem::path pathFromUtf8(std::string_view utf8) { return std::filesystem::path(wideFromUtf8(utf8)); }

std::string pathToUtf8(const std::filesystem::path& path) { return utf8FromWide(path.native()); }

namespace {

// The portable error of a failed file call, so its text reads the same everywhere.
std::errc portableError(DWORD code) {
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: return std::errc::no_such_file_or_directory;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT: return std::errc::permission_denied;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return std::errc::no_space_on_device;
        case ERROR_NOT_SAME_DEVICE: return std::errc::cross_device_link;
        case ERROR_FILENAME_EXCED_RANGE: return std::errc::filename_too_long;
        default: return std::errc::io_error;
    }
}

}  // namespace

std::error_code replaceFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    // Write-through: the call returns once the move is on the disk.
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return {};
    const DWORD code = GetLastError();
    // A folder in the target's place is refused as access denied; say what it is, as rename(2) does.
    const DWORD attributes = GetFileAttributesW(to.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::make_error_code(std::errc::is_a_directory);
    return std::make_error_code(portableError(code));
}

}  // namespace sw::platform
