#include "xlsx/crypto/protected_workbook.h"

#include <array>
#include <fstream>
#include <iterator>

#include "platform/files.h"
#include "xlsx/crypto/encrypted_package.h"
#include "xlsx/crypto/messages.h"
#include "xlsx/read/messages.h"

namespace sw::xlsx {
namespace {

constexpr std::string_view kCompoundFileMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

bool startsAsCompoundFile(const std::string& path) {
    std::ifstream in(platform::pathFromUtf8(path), std::ios::binary);
    std::array<char, 8> head{};
    in.read(head.data(), head.size());
    return in.gcount() == 8 && std::string_view(head.data(), head.size()) == kCompoundFileMagic;
}

// The whole file, when it is no larger than `limit`.
std::optional<std::string> readAll(const std::string& path, std::uint64_t limit) {
    std::ifstream in(platform::pathFromUtf8(path), std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const auto size = static_cast<std::uint64_t>(in.tellg());
    if (size > limit) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return std::nullopt;
    return bytes;
}

// The clear package of an encrypted workbook; checks that decryption gave a zip.
Result<std::string> decrypt(const crypto::EncryptedPackage& package, const crypto::PackageKey& key) {
    auto clear = package.decrypt(key);
    if (!clear) return clear.error();
    if (clear->size() < 4 || clear->compare(0, 2, "PK") != 0) return makeError(crypto::messages::decryptedNotZip());
    return std::move(*clear);
}

// An encrypted package names its encryption stream in the compound file's
// directory (in UTF-16LE); a damaged one still does, and gets the reason why
// it cannot be read rather than being taken for an old Excel file.
bool mentionsEncryption(std::string_view bytes) {
    static constexpr std::string_view kName("E\0n\0c\0r\0y\0p\0t\0i\0o\0n\0I\0n\0f\0o\0", 28);
    return bytes.find(kName) != std::string_view::npos;
}

// The clear package of a file's bytes when they are an encrypted workbook,
// unlocked with Excel's default password or else `password`; nothing when they
// are not one, so they go to the zip reader, which names what they are (.xls, ...).
Result<std::optional<std::string>> decryptIfEncrypted(std::string_view bytes,
                                                      const std::optional<std::string>& password,
                                                      WorkbookAccess& access) {
    access = {};
    if (!bytes.starts_with(kCompoundFileMagic) || !mentionsEncryption(bytes)) return std::optional<std::string>();
    auto package = crypto::EncryptedPackage::parse(bytes);
    if (!package) return package.error();
    auto key = package->unlock(crypto::kDefaultPassword);
    if (!key) {
        access.needsPassword = true;
        if (!password) {
            access.problem = PasswordProblem::Missing;
            return makeError(crypto::messages::passwordNeeded());
        }
        key = package->unlock(*password);
        if (!key) {
            access.problem = PasswordProblem::Wrong;
            return makeError(crypto::messages::wrongPassword());
        }
    }
    auto clear = decrypt(*package, *key);
    if (!clear) return clear.error();
    return std::optional<std::string>(std::move(*clear));
}

}  // namespace

Result<Workbook> openWorkbookBytes(std::string_view bytes, const std::optional<std::string>& password,
                                   WorkbookAccess& access, const ReadLimits& limits) {
    auto clear = decryptIfEncrypted(bytes, password, access);
    if (!clear) return clear.error();
    if (!*clear) return Workbook::openMemory(bytes, limits);
    return Workbook::openOwnedMemory(std::move(**clear), limits);
}

Result<Workbook> openWorkbook(const std::string& path, const std::optional<std::string>& password,
                              WorkbookAccess& access, const ReadLimits& limits) {
    access = {};
    if (!startsAsCompoundFile(path)) return Workbook::open(path, limits);
    const auto bytes = readAll(path, limits.maxTotalBytes);
    if (!bytes) return Workbook::open(path, limits);  // unreadable or huge: the plain reader's own words
    auto workbook = openWorkbookBytes(*bytes, password, access, limits);
    if (!workbook) return makeError(messages::cannotRead(path, workbook.message()));
    return workbook;
}

Result<std::vector<SheetInfo>> readSheetList(const std::string& path, const std::optional<std::string>& password,
                                             WorkbookAccess& access, const ReadLimits& limits) {
    access = {};
    if (!startsAsCompoundFile(path)) return Workbook::readSheetList(path, limits);
    const auto bytes = readAll(path, limits.maxTotalBytes);
    if (!bytes) return Workbook::readSheetList(path, limits);
    auto clear = decryptIfEncrypted(*bytes, password, access);
    if (!clear) return makeError(messages::cannotRead(path, clear.message()));
    auto sheets = Workbook::readSheetListFromMemory(*clear ? **clear : *bytes, limits);
    if (!sheets) return makeError(messages::cannotRead(path, sheets.message()));
    return sheets;
}

WorkbookAccess checkPassword(const std::string& path, const std::optional<std::string>& password,
                             const ReadLimits& limits) {
    WorkbookAccess access;
    if (!startsAsCompoundFile(path)) return access;
    const auto bytes = readAll(path, limits.maxTotalBytes);
    if (!bytes || !mentionsEncryption(*bytes)) return access;
    auto package = crypto::EncryptedPackage::parse(*bytes);
    if (!package || package->unlock(crypto::kDefaultPassword)) return access;
    access.needsPassword = true;
    if (!password) access.problem = PasswordProblem::Missing;
    else if (!package->unlock(*password)) access.problem = PasswordProblem::Wrong;
    return access;
}

}  // namespace sw::xlsx
