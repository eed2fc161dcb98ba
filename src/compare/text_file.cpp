#include "compare/text_file.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/files.h"

namespace fs = std::filesystem;

namespace sw {

using platform::pathFromUtf8;
using platform::pathToUtf8;

namespace {

Status writeAll(const fs::path& file, std::string_view content) {
    errno = 0;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        const int code = errno != 0 ? errno : static_cast<int>(std::errc::io_error);
        return makeError(pathToUtf8(file) + ": " + std::generic_category().message(code));
    }
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.close();
    if (!out) return makeError(pathToUtf8(file) + ": " + std::make_error_code(std::errc::io_error).message());
    return {};
}

}  // namespace

Status writeTextFile(const std::string& path, std::string_view content) {
    const fs::path target = pathFromUtf8(path);
    fs::path temporary = target;
    temporary += ".part";
    if (Status written = writeAll(temporary, content); !written) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return written;
    }
    std::error_code ec;
    fs::permissions(temporary,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read,
                    fs::perm_options::replace, ec);
    ec = platform::replaceFile(temporary, target);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return makeError(path + ": " + ec.message());
    }
    return {};
}

}  // namespace sw
