#include "compare/text_file.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <system_error>

#include "compare/messages.h"
#include "compare/output_paths.h"
#include "platform/files.h"

namespace fs = std::filesystem;

namespace sw {

using platform::pathFromUtf8;
using platform::pathToUtf8;

namespace {

using PieceWriter = std::function<bool(std::string_view piece)>;
// Hands `writePiece` to `content`, which calls it for each of its pieces in order
// and says false when it could not give them all.
using Content = std::function<bool(const PieceWriter& writePiece)>;

// The system's error of a failed write; empty on success.
std::error_code writeAll(const fs::path& file, const Content& content) {
    const auto failure = [] { return std::error_code(errno != 0 ? errno : EIO, std::generic_category()); };
    errno = 0;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return failure();
    const bool whole = content([&out](std::string_view piece) {
        out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
        return bool(out);
    });
    out.close();
    if (!out) return failure();
    if (!whole) return std::make_error_code(std::errc::io_error);
    return {};
}

Status writeWhole(const std::string& path, const Content& content) {
    const fs::path target = pathFromUtf8(path);
    fs::path temporary = target;
    temporary += ".part";
    if (const std::error_code failed = writeAll(temporary, content)) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return makeError(messages::cannotWriteFile(path, failed));
    }
    std::error_code ec;
    fs::permissions(temporary,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read,
                    fs::perm_options::replace, ec);
    ec = platform::replaceFile(temporary, target);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return makeError(messages::cannotWriteFile(path, ec));
    }
    return {};
}

}  // namespace

Status writeTextFile(const std::string& path, std::string_view content) {
    return writeWhole(path, [content](const PieceWriter& writePiece) { return writePiece(content); });
}

Status writeTextFile(const std::string& path, const LogText& content) {
    return writeWhole(path, [&content](const PieceWriter& writePiece) { return content.read(writePiece); });
}

}  // namespace sw
