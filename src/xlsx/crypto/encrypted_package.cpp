#include "xlsx/crypto/encrypted_package.h"

#include <algorithm>
#include <charconv>

#include "xlsx/base/text.h"
#include "xlsx/crypto/compound_file.h"
#include "platform/random.h"
#include "xlsx/crypto/messages.h"
#include "xlsx/read/byte_source.h"
#include "xlsx/read/xml_reader.h"

namespace sw::xlsx::crypto {
namespace {

constexpr std::string_view kInfoStream = "EncryptionInfo";
constexpr std::string_view kPackageStream = "EncryptedPackage";
constexpr std::size_t kSegmentSize = 4096;
constexpr std::uint32_t kStandardSpinCount = 50'000;
constexpr std::uint32_t kAgileSpinCount = 100'000;  // what Excel uses

// Block keys that tell the keys derived from one password hash apart.
constexpr std::string_view kVerifierInputBlock("\xfe\xa7\xd2\x76\x3b\x4b\x9e\x79", 8);
constexpr std::string_view kVerifierValueBlock("\xd7\xaa\x0f\x6d\x30\x61\x34\x4e", 8);
constexpr std::string_view kKeyValueBlock("\x14\x6e\x0b\xe7\xab\xac\xd0\xd6", 8);
constexpr std::string_view kHmacKeyBlock("\x5f\xb2\xad\x01\x0c\xb9\xe1\xf6", 8);
constexpr std::string_view kHmacValueBlock("\xa0\x67\x7f\x02\xb2\x2c\x84\x33", 8);

std::uint32_t u32(std::string_view b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}
std::string le32(std::uint32_t v) {
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i) & 0xFF);
    return out;
}

// Pads with 0x36 or truncates to `size`, as the format fits hashes to keys and IVs.
std::string fit(std::string bytes, std::size_t size) {
    bytes.resize(size, '\x36');
    return bytes;
}

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
    std::ptrdiff_t read(char* buffer, std::size_t size) override {
        const std::size_t n = std::min(size, bytes_.size() - pos_);
        std::copy_n(bytes_.data() + pos_, n, buffer);
        pos_ += n;
        return static_cast<std::ptrdiff_t>(n);
    }
    const std::string& error() const override { return error_; }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
    std::string error_;
};

Error badInfo(std::string_view detail) { return makeError(messages::encryptionInfoDamaged(detail)); }

Result<std::uint32_t> number(const XmlReader& xml, std::string_view name) {
    std::string_view text;
    std::uint32_t value = 0;
    if (!xml.attribute(name, text)) return badInfo(std::string(name) + " missing");
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return badInfo(std::string(name) + "=" + std::string(text));
    return value;
}

Result<std::string> base64(const XmlReader& xml, std::string_view name) {
    std::string_view text;
    if (!xml.attribute(name, text)) return badInfo(std::string(name) + " missing");
    auto decoded = decodeBase64(text);
    if (!decoded) return badInfo(std::string(name) + " is not base64");
    return std::move(*decoded);
}

// The attributes keyData and the password's encryptedKey share.
Result<CipherParams> cipherParams(const XmlReader& xml) {
    const std::string_view cipher = xml.attributeOr("cipherAlgorithm", "");
    const std::string_view chaining = xml.attributeOr("cipherChaining", "");
    const std::string_view hashName = xml.attributeOr("hashAlgorithm", "");
    if (cipher != "AES" || chaining != "ChainingModeCBC")
        return makeError(messages::unsupportedEncryption(std::string(cipher) + " " + std::string(chaining)));
    const auto hash = HashAlgorithm::byName(hashName);
    if (!hash) return makeError(messages::unsupportedEncryption(hashName));
    auto keyBits = number(xml, "keyBits");
    if (!keyBits) return keyBits.error();
    auto blockSize = number(xml, "blockSize");
    if (!blockSize) return blockSize.error();
    if ((*keyBits != 128 && *keyBits != 192 && *keyBits != 256) || *blockSize != Aes::kBlockSize)
        return makeError(messages::unsupportedEncryption("keyBits " + std::to_string(*keyBits) + ", blockSize " +
                                                         std::to_string(*blockSize)));
    auto salt = base64(xml, "saltValue");
    if (!salt) return salt.error();
    if (salt->empty()) return badInfo("empty saltValue");
    return CipherParams{*hash, *keyBits / 8, std::move(*salt)};
}

Result<AgileInfo> parseAgile(std::string_view xmlText, std::uint32_t maxSpinCount) {
    MemorySource source(xmlText);
    XmlReader xml(source, std::string(kInfoStream), 1 << 20);
    AgileInfo agile;
    bool sawData = false, sawKey = false, sawIntegrity = false, passwordEncryptor = false;
    for (;;) {
        const XmlReader::Event event = xml.next();
        if (event == XmlReader::Event::Error) return badInfo(xml.error());
        if (event == XmlReader::Event::EndOfDocument) break;
        if (event != XmlReader::Event::StartElement) continue;
        const std::string_view name = xml.name();
        if (name == "keyData" && !sawData) {
            auto params = cipherParams(xml);
            if (!params) return params.error();
            agile.data = std::move(*params);
            sawData = true;
        } else if (name == "dataIntegrity" && !sawIntegrity) {
            auto key = base64(xml, "encryptedHmacKey");
            auto value = base64(xml, "encryptedHmacValue");
            if (!key) return key.error();
            if (!value) return value.error();
            agile.encryptedHmacKey = std::move(*key);
            agile.encryptedHmacValue = std::move(*value);
            sawIntegrity = true;
        } else if (name == "keyEncryptor") {
            passwordEncryptor = xml.attributeOr("uri", "").ends_with("/keyEncryptor/password");
        } else if (name == "encryptedKey" && passwordEncryptor && !sawKey) {
            auto params = cipherParams(xml);
            if (!params) return params.error();
            agile.key = std::move(*params);
            auto spin = number(xml, "spinCount");
            if (!spin) return spin.error();
            if (*spin > maxSpinCount) return badInfo("spinCount " + std::to_string(*spin));
            agile.spinCount = *spin;
            for (auto [attr, target] : {std::pair{"encryptedVerifierHashInput", &agile.verifierInput},
                                        std::pair{"encryptedVerifierHashValue", &agile.verifierValue},
                                        std::pair{"encryptedKeyValue", &agile.encryptedKey}}) {
                auto bytes = base64(xml, attr);
                if (!bytes) return bytes.error();
                *target = std::move(*bytes);
            }
            sawKey = true;
        }
    }
    if (!sawData || !sawKey) return makeError(messages::unsupportedEncryption("no password key encryptor"));
    if (!sawIntegrity) return badInfo("dataIntegrity missing");
    return agile;
}

Result<StandardInfo> parseStandard(std::string_view info) {
    constexpr std::uint32_t kFlagCryptoApi = 0x04, kFlagExternal = 0x10, kFlagAes = 0x20;
    if (info.size() < 12) return badInfo("header too short");
    const std::uint32_t headerSize = u32(info, 8);
    if (headerSize < 32 || headerSize > info.size() - 12) return badInfo("header size " + std::to_string(headerSize));
    const std::string_view header = info.substr(12, headerSize);
    const std::uint32_t flags = u32(header, 0);
    const std::uint32_t algorithm = u32(header, 8);
    const std::uint32_t keyBits = u32(header, 16);
    if ((flags & kFlagExternal) || !(flags & kFlagCryptoApi) || !(flags & kFlagAes))
        return makeError(messages::unsupportedEncryption("flags " + std::to_string(flags)));
    if ((algorithm != 0 && (algorithm < 0x660E || algorithm > 0x6610)) ||
        (keyBits != 128 && keyBits != 192 && keyBits != 256))
        return makeError(messages::unsupportedEncryption("algorithm " + std::to_string(algorithm) + ", " +
                                                         std::to_string(keyBits) + " bits"));
    const std::string_view verifier = info.substr(12 + headerSize);
    // saltSize, salt, encrypted verifier, verifier hash size, encrypted verifier hash (two AES blocks)
    if (verifier.size() < 4 + 16 + 16 + 4 + 32 || u32(verifier, 0) != 16) return badInfo("verifier");
    StandardInfo standard;
    standard.keyBytes = keyBits / 8;
    standard.salt = verifier.substr(4, 16);
    standard.encryptedVerifier = verifier.substr(20, 16);
    standard.encryptedVerifierHash = verifier.substr(40, 32);
    return standard;
}

// H(salt + password), then spinCount rounds of H(iterator + previous).
std::string spunHash(const HashAlgorithm& hash, std::string_view salt, std::string_view password, std::uint32_t spins) {
    std::string h = hash.digest(salt, password);
    for (std::uint32_t i = 0; i < spins; ++i) h = hash.digest(le32(i), h);
    return h;
}

std::optional<PackageKey> unlockAgile(const AgileInfo& agile, std::string_view password) {
    const auto& p = agile.key;
    const std::string spun = spunHash(p.hash, p.salt, password, agile.spinCount);
    auto keyFor = [&](std::string_view block) { return Aes::withKey(fit(p.hash.digest(spun, block), p.keyBytes)); };
    const std::string iv = fit(p.salt, Aes::kBlockSize);
    auto decryptWith = [&](std::string_view block, const std::string& data) -> std::optional<std::string> {
        if (data.empty() || data.size() % Aes::kBlockSize != 0) return std::nullopt;
        return keyFor(block)->decryptCbc(iv, data);
    };
    const auto input = decryptWith(kVerifierInputBlock, agile.verifierInput);
    const auto value = decryptWith(kVerifierValueBlock, agile.verifierValue);
    const auto key = decryptWith(kKeyValueBlock, agile.encryptedKey);
    if (!input || !value || !key || value->size() < p.hash.size() || key->size() < agile.data.keyBytes) return std::nullopt;
    const std::string expected = p.hash.digest(input->substr(0, std::min(input->size(), p.salt.size())));
    if (value->compare(0, expected.size(), expected) != 0) return std::nullopt;
    return PackageKey{key->substr(0, agile.data.keyBytes)};
}

std::optional<PackageKey> unlockStandard(const StandardInfo& standard, std::string_view password) {
    const HashAlgorithm sha1 = HashAlgorithm::sha1();
    const std::string final = sha1.digest(spunHash(sha1, standard.salt, password, kStandardSpinCount), le32(0));
    // The key is the start of SHA1(0x36-pad ^ H) + SHA1(0x5C-pad ^ H).
    std::string inner(64, '\x36'), outer(64, '\x5c');
    for (std::size_t i = 0; i < final.size(); ++i) {
        inner[i] = static_cast<char>(inner[i] ^ final[i]);
        outer[i] = static_cast<char>(outer[i] ^ final[i]);
    }
    const std::string key = (sha1.digest(inner) + sha1.digest(outer)).substr(0, standard.keyBytes);
    const auto aes = Aes::withKey(key);
    const std::string verifier = aes->decryptEcb(standard.encryptedVerifier);
    const std::string hash = aes->decryptEcb(standard.encryptedVerifierHash);
    if (hash.compare(0, sha1.size(), sha1.digest(verifier)) != 0) return std::nullopt;
    return PackageKey{key};
}

}  // namespace

std::string passwordBytes(std::string_view utf8) {
    std::string out;
    for (std::size_t pos = 0; pos < utf8.size();) {
        char32_t cp = text::decodeUtf8(utf8, pos);
        auto unit = [&](char32_t u) {
            out += static_cast<char>(u & 0xFF);
            out += static_cast<char>(u >> 8 & 0xFF);
        };
        if (cp >= 0x10000) {
            cp -= 0x10000;
            unit(0xD800 + (cp >> 10));
            unit(0xDC00 + (cp & 0x3FF));
        } else {
            unit(cp);
        }
    }
    return out;
}

Result<EncryptedPackage> EncryptedPackage::parse(std::string_view bytes, std::uint32_t maxSpinCount) {
    auto file = CompoundFile::parse(bytes);
    if (!file) return file.error();
    if (!file->hasStream(kInfoStream) || !file->hasStream(kPackageStream))
        return makeError(messages::encryptionStreamsMissing());
    auto info = file->stream(kInfoStream);
    if (!info) return info.error();
    auto package = file->stream(kPackageStream);
    if (!package) return package.error();
    if (info->size() < 8) return badInfo("EncryptionInfo too short");
    const int major = static_cast<unsigned char>((*info)[0]) | static_cast<unsigned char>((*info)[1]) << 8;
    const int minor = static_cast<unsigned char>((*info)[2]) | static_cast<unsigned char>((*info)[3]) << 8;
    EncryptedPackage result;
    if (major == 4 && minor == 4) {
        auto agile = parseAgile(std::string_view(*info).substr(8), maxSpinCount);
        if (!agile) return agile.error();
        result.info_ = std::move(*agile);
    } else if ((major == 2 || major == 3 || major == 4) && minor == 2) {
        auto standard = parseStandard(*info);
        if (!standard) return standard.error();
        result.info_ = std::move(*standard);
    } else {
        return makeError(messages::unknownEncryptionVersion(major, minor));
    }
    if (package->size() < 8) return makeError(messages::packageDamaged("EncryptedPackage too short"));
    result.package_ = std::move(*package);
    return result;
}

std::optional<PackageKey> EncryptedPackage::unlock(std::string_view passwordUtf8) const {
    const std::string password = passwordBytes(passwordUtf8);
    if (const auto* agile = std::get_if<AgileInfo>(&info_)) return unlockAgile(*agile, password);
    return unlockStandard(std::get<StandardInfo>(info_), password);
}

Result<std::string> EncryptedPackage::decrypt(const PackageKey& key) const {
    std::uint64_t size = 0;
    for (int i = 7; i >= 0; --i) size = size << 8 | static_cast<unsigned char>(package_[static_cast<std::size_t>(i)]);
    const std::string_view data = std::string_view(package_).substr(8);
    if (size > data.size()) return makeError(messages::packageDamaged("size " + std::to_string(size)));
    const std::size_t whole = (static_cast<std::size_t>(size) + Aes::kBlockSize - 1) / Aes::kBlockSize * Aes::kBlockSize;
    if (whole > data.size()) return makeError(messages::packageDamaged("last block cut"));
    const auto aes = Aes::withKey(key.bytes);
    if (!aes) return makeError(messages::packageDamaged("key"));
    std::string clear;
    if (const auto* agile = std::get_if<AgileInfo>(&info_)) {
        const auto& p = agile->data;
        const std::string hmacKey =
            aes->decryptCbc(fit(p.hash.digest(p.salt, kHmacKeyBlock), Aes::kBlockSize),
                            agile->encryptedHmacKey.substr(0, agile->encryptedHmacKey.size() / 16 * 16));
        const std::string hmacValue =
            aes->decryptCbc(fit(p.hash.digest(p.salt, kHmacValueBlock), Aes::kBlockSize),
                            agile->encryptedHmacValue.substr(0, agile->encryptedHmacValue.size() / 16 * 16));
        if (hmacKey.size() < p.hash.size() || hmacValue.size() < p.hash.size() ||
            p.hash.hmac(hmacKey.substr(0, p.hash.size()), package_) != hmacValue.substr(0, p.hash.size()))
            return makeError(messages::integrityCheckFailed());
        clear.reserve(whole);
        for (std::uint32_t segment = 0; static_cast<std::size_t>(segment) * kSegmentSize < whole; ++segment) {
            const std::size_t at = static_cast<std::size_t>(segment) * kSegmentSize;
            const std::string iv = fit(p.hash.digest(p.salt, le32(segment)), Aes::kBlockSize);
            clear += aes->decryptCbc(iv, data.substr(at, std::min(kSegmentSize, whole - at)));
        }
    } else {
        clear = aes->decryptEcb(data.substr(0, whole));
    }
    clear.resize(static_cast<std::size_t>(size));
    return clear;
}

namespace {

std::string padToBlocks(std::string_view data) {
    std::string out(data);
    out.resize((out.size() + Aes::kBlockSize - 1) / Aes::kBlockSize * Aes::kBlockSize, '\0');
    return out;
}

std::string agileXml(const AgileInfo& info) {
    auto params = [](const CipherParams& p) {
        return "saltSize=\"" + std::to_string(p.salt.size()) + "\" blockSize=\"16\" keyBits=\"" +
               std::to_string(p.keyBytes * 8) + "\" hashSize=\"" + std::to_string(p.hash.size()) +
               "\" cipherAlgorithm=\"AES\" cipherChaining=\"ChainingModeCBC\" hashAlgorithm=\"SHA512\" saltValue=\"" +
               encodeBase64(p.salt) + "\"";
    };
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
           "<encryption xmlns=\"http://schemas.microsoft.com/office/2006/encryption\" "
           "xmlns:p=\"http://schemas.microsoft.com/office/2006/keyEncryptor/password\" "
           "xmlns:c=\"http://schemas.microsoft.com/office/2006/keyEncryptor/certificate\">"
           "<keyData " + params(info.data) + "/>"
           "<dataIntegrity encryptedHmacKey=\"" + encodeBase64(info.encryptedHmacKey) +
           "\" encryptedHmacValue=\"" + encodeBase64(info.encryptedHmacValue) + "\"/>"
           "<keyEncryptors><keyEncryptor uri=\"http://schemas.microsoft.com/office/2006/keyEncryptor/password\">"
           "<p:encryptedKey spinCount=\"" + std::to_string(info.spinCount) + "\" " + params(info.key) +
           " encryptedVerifierHashInput=\"" + encodeBase64(info.verifierInput) +
           "\" encryptedVerifierHashValue=\"" + encodeBase64(info.verifierValue) +
           "\" encryptedKeyValue=\"" + encodeBase64(info.encryptedKey) + "\"/>"
           "</keyEncryptor></keyEncryptors></encryption>";
}

}  // namespace

Result<std::string> encryptPackage(std::string_view package, std::string_view passwordUtf8) {
    // Package key, two salts, the verifier input and the HMAC key, in one draw.
    const auto random = platform::randomBytes(32 + 16 + 16 + 16 + 64);
    if (!random) return makeError(messages::noRandomSource());
    const std::string_view r(*random);
    const std::string packageKey(r.substr(0, 32)), verifierInput(r.substr(64, 16)), hmacKey(r.substr(80, 64));
    const HashAlgorithm sha512 = HashAlgorithm::sha512();
    AgileInfo info;
    info.data = {sha512, 32, std::string(r.substr(32, 16))};
    info.key = {sha512, 32, std::string(r.substr(48, 16))};
    info.spinCount = kAgileSpinCount;

    const auto aes = Aes::withKey(packageKey);
    std::string stream(8, '\0');
    for (int i = 0; i < 8; ++i) stream[static_cast<std::size_t>(i)] = static_cast<char>(package.size() >> (8 * i) & 0xFF);
    for (std::uint32_t segment = 0; static_cast<std::size_t>(segment) * kSegmentSize < package.size(); ++segment) {
        const std::string iv = fit(sha512.digest(info.data.salt, le32(segment)), Aes::kBlockSize);
        stream += aes->encryptCbc(iv, padToBlocks(package.substr(static_cast<std::size_t>(segment) * kSegmentSize, kSegmentSize)));
    }
    info.encryptedHmacKey = aes->encryptCbc(fit(sha512.digest(info.data.salt, kHmacKeyBlock), Aes::kBlockSize), hmacKey);
    info.encryptedHmacValue = aes->encryptCbc(fit(sha512.digest(info.data.salt, kHmacValueBlock), Aes::kBlockSize),
                                              sha512.hmac(hmacKey, stream));

    const std::string spun = spunHash(sha512, info.key.salt, passwordBytes(passwordUtf8), info.spinCount);
    auto encryptFor = [&](std::string_view block, std::string_view data) {
        return Aes::withKey(fit(sha512.digest(spun, block), 32))->encryptCbc(info.key.salt, data);
    };
    info.verifierInput = encryptFor(kVerifierInputBlock, verifierInput);
    info.verifierValue = encryptFor(kVerifierValueBlock, sha512.digest(verifierInput));
    info.encryptedKey = encryptFor(kKeyValueBlock, packageKey);

    std::string header("\x04\x00\x04\x00\x40\x00\x00\x00", 8);
    return CompoundFile::build({{std::string(kInfoStream), header + agileXml(info)},
                                {std::string(kPackageStream), std::move(stream)}});
}

}  // namespace sw::xlsx::crypto
