// POSIX: paths are bytes, UTF-8 by convention; rename(2) replaces atomically.
#include <cerrno>
#include <cstdio>

#include "platform/files.h"

namespace sw::platform {

std::filesystem::path pathFromUtf8(std::string_view utf8) { return std::filesystem::path(std::string(utf8)); }

std::string pathToUtf8(const std::filesystem::path& path) { return path.native(); }

std::error_code replaceFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (std::rename(from.c_str(), to.c_str()) == 0) return {};
    return std::error_code(errno, std::generic_category());
}

}  // namespace sw::platform
