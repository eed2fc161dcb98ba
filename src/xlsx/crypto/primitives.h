#pragma once
// The few cryptographic operations the encrypted-workbook format uses, done by
// nettle: hashes picked by their name in the encryption header, HMAC, AES in
// CBC and ECB mode, base64. Byte strings travel as std::string.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct nettle_hash;
struct nettle_cipher;

namespace sw::xlsx::crypto {

class HashAlgorithm {
public:
    // "SHA1", "SHA256", "SHA384", "SHA512" (as the header spells them); nullopt otherwise.
    static std::optional<HashAlgorithm> byName(std::string_view name);
    static HashAlgorithm sha1();
    static HashAlgorithm sha512();

    std::size_t size() const;
    std::string digest(std::string_view a, std::string_view b = {}) const;
    std::string hmac(std::string_view key, std::string_view data) const;

private:
    explicit HashAlgorithm(const nettle_hash* hash) : hash_(hash) {}
    const nettle_hash* hash_;
};

class Aes {
public:
    // A key of 16, 24 or 32 bytes; nullopt for any other length.
    static std::optional<Aes> withKey(std::string_view key);
    static constexpr std::size_t kBlockSize = 16;

    // Both take whole blocks only (the caller checks the length).
    std::string decryptCbc(std::string_view iv, std::string_view data) const;
    std::string encryptCbc(std::string_view iv, std::string_view data) const;
    std::string decryptEcb(std::string_view data) const;

private:
    Aes(const nettle_cipher* cipher, std::string key) : cipher_(cipher), key_(std::move(key)) {}
    const nettle_cipher* cipher_;
    std::string key_;
};

// nullopt when the text is not valid base64.
std::optional<std::string> decodeBase64(std::string_view text);
std::string encodeBase64(std::string_view bytes);

}  // namespace sw::xlsx::crypto
