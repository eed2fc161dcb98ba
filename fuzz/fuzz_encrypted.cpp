// libFuzzer target: any bytes as an encrypted workbook. The compound file, the
// encryption header, the key check and the decryption must answer with a value
// or an error, never crash, hang or run away with memory.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "xlsx/crypto/compound_file.h"
#include "xlsx/crypto/encrypted_package.h"
#include "xlsx/crypto/protected_workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (auto file = sw::xlsx::crypto::CompoundFile::parse(bytes)) {
        (void)file->stream("EncryptionInfo");
        (void)file->stream("EncryptedPackage");
    }
    // Excel's own count; the format allows a hundred times more, seconds per input.
    auto package = sw::xlsx::crypto::EncryptedPackage::parse(bytes, 100'000);
    if (!package) return 0;
    // A key of every length the ciphers take reaches the decryption and the
    // integrity check whatever the password; the key derivation runs once.
    for (std::size_t length : {16u, 24u, 32u, 7u})
        (void)package->decrypt(sw::xlsx::crypto::PackageKey{std::string(length, '\x5a')});
    (void)package->unlock("fuzz");
    return 0;
}
