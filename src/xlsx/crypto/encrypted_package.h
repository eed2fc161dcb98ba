#pragma once
// An encrypted workbook: the encryption header ("EncryptionInfo") and the
// encrypted zip package ("EncryptedPackage") of its compound file. Agile
// encryption (Excel 2010 and later, WPS) and Standard encryption (Excel 2007)
// are read; the key comes from the password, the package is decrypted in
// memory and, for Agile, its HMAC checked.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "xlsx/base/result.h"
#include "xlsx/crypto/primitives.h"

namespace sw::xlsx::crypto {

// The password Excel encrypts with when a workbook has no open password of its
// own (only write or structure protection); Excel opens such files without asking.
inline constexpr std::string_view kDefaultPassword = "VelvetSweatshop";

// The intermediate key a password unlocks; kept in memory only.
struct PackageKey {
    std::string bytes;
};

// What the encryption header says, for each of the two kinds read.
struct CipherParams {
    HashAlgorithm hash = HashAlgorithm::sha1();
    std::size_t keyBytes = 16;
    std::string salt;
};
struct AgileInfo {
    CipherParams data;
    std::string encryptedHmacKey, encryptedHmacValue;
    CipherParams key;
    std::uint32_t spinCount = 0;
    std::string verifierInput, verifierValue, encryptedKey;
};
struct StandardInfo {
    std::size_t keyBytes = 16;
    std::string salt, encryptedVerifier, encryptedVerifierHash;
};

class EncryptedPackage {
public:
    // Reads the compound file and the encryption header; the bytes are copied.
    // A password hashed more than `maxSpinCount` times is refused as damaged.
    static Result<EncryptedPackage> parse(std::string_view bytes, std::uint32_t maxSpinCount = kMaxSpinCount);
    static constexpr std::uint32_t kMaxSpinCount = 10'000'000;  // the format's own bound

    // The key when the password is right, nullopt when it is wrong.
    std::optional<PackageKey> unlock(std::string_view passwordUtf8) const;
    // The clear package; an error when the encrypted data is damaged or fails its integrity check.
    Result<std::string> decrypt(const PackageKey& key) const;

private:
    EncryptedPackage() = default;
    std::variant<AgileInfo, StandardInfo> info_;
    std::string package_;  // the EncryptedPackage stream: 8-byte size, then the data
};

// A zip package encrypted with `password` into a compound file: Agile
// encryption, AES-256 and SHA-512, fresh random salts and key from the
// operating system; an error when the system gives no random bytes.
Result<std::string> encryptPackage(std::string_view package, std::string_view passwordUtf8);

// The UTF-16LE bytes the format hashes a password as.
std::string passwordBytes(std::string_view utf8);

}  // namespace sw::xlsx::crypto
