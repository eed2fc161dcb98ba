#include "xlsx/crypto/primitives.h"

#include <nettle/base64.h>
#include <nettle/cbc.h>
#include <nettle/hmac.h>
#include <nettle/nettle-meta.h>

#include <vector>

namespace sw::xlsx::crypto {
namespace {

std::uint8_t* bytes(std::string& s) { return reinterpret_cast<std::uint8_t*>(s.data()); }
const std::uint8_t* bytes(std::string_view s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

// Context memory for nettle's generic (by-descriptor) interfaces.
struct Context {
    explicit Context(std::size_t size) : storage((size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t)) {}
    void* get() { return storage.data(); }
    std::vector<std::max_align_t> storage;
};

}  // namespace

std::optional<HashAlgorithm> HashAlgorithm::byName(std::string_view name) {
    if (name == "SHA1" || name == "SHA-1") return HashAlgorithm(&nettle_sha1);
    if (name == "SHA256") return HashAlgorithm(&nettle_sha256);
    if (name == "SHA384") return HashAlgorithm(&nettle_sha384);
    if (name == "SHA512") return HashAlgorithm(&nettle_sha512);
    return std::nullopt;
}

HashAlgorithm HashAlgorithm::sha1() { return HashAlgorithm(&nettle_sha1); }
HashAlgorithm HashAlgorithm::sha512() { return HashAlgorithm(&nettle_sha512); }

std::size_t HashAlgorithm::size() const { return hash_->digest_size; }

std::string HashAlgorithm::digest(std::string_view a, std::string_view b) const {
    Context ctx(hash_->context_size);
    hash_->init(ctx.get());
    hash_->update(ctx.get(), a.size(), bytes(a));
    hash_->update(ctx.get(), b.size(), bytes(b));
    std::string out(hash_->digest_size, '\0');
    hash_->digest(ctx.get(), out.size(), bytes(out));
    return out;
}

std::string HashAlgorithm::hmac(std::string_view key, std::string_view data) const {
    Context outer(hash_->context_size), inner(hash_->context_size), state(hash_->context_size);
    hmac_set_key(outer.get(), inner.get(), state.get(), hash_, key.size(), bytes(key));
    hmac_update(state.get(), hash_, data.size(), bytes(data));
    std::string out(hash_->digest_size, '\0');
    hmac_digest(outer.get(), inner.get(), state.get(), hash_, out.size(), bytes(out));
    return out;
}

std::optional<Aes> Aes::withKey(std::string_view key) {
    switch (key.size()) {
    case 16: return Aes(&nettle_aes128, std::string(key));
    case 24: return Aes(&nettle_aes192, std::string(key));
    case 32: return Aes(&nettle_aes256, std::string(key));
    default: return std::nullopt;
    }
}

std::string Aes::decryptCbc(std::string_view iv, std::string_view data) const {
    Context ctx(cipher_->context_size);
    cipher_->set_decrypt_key(ctx.get(), bytes(key_));
    std::string chain(iv.substr(0, kBlockSize));
    std::string out(data.size(), '\0');
    cbc_decrypt(ctx.get(), cipher_->decrypt, kBlockSize, bytes(chain), data.size(), bytes(out), bytes(data));
    return out;
}

std::string Aes::encryptCbc(std::string_view iv, std::string_view data) const {
    Context ctx(cipher_->context_size);
    cipher_->set_encrypt_key(ctx.get(), bytes(key_));
    std::string chain(iv.substr(0, kBlockSize));
    std::string out(data.size(), '\0');
    cbc_encrypt(ctx.get(), cipher_->encrypt, kBlockSize, bytes(chain), data.size(), bytes(out), bytes(data));
    return out;
}

std::string Aes::decryptEcb(std::string_view data) const {
    Context ctx(cipher_->context_size);
    cipher_->set_decrypt_key(ctx.get(), bytes(key_));
    std::string out(data.size(), '\0');
    cipher_->decrypt(ctx.get(), data.size(), bytes(out), bytes(data));
    return out;
}

std::optional<std::string> decodeBase64(std::string_view text) {
    base64_decode_ctx ctx;
    base64_decode_init(&ctx);
    std::string out(BASE64_DECODE_LENGTH(text.size()), '\0');
    std::size_t length = out.size();
    if (!base64_decode_update(&ctx, &length, bytes(out), text.size(), reinterpret_cast<const char*>(text.data())) ||
        !base64_decode_final(&ctx))
        return std::nullopt;
    out.resize(length);
    return out;
}

std::string encodeBase64(std::string_view data) {
    base64_encode_ctx ctx;
    base64_encode_init(&ctx);
    std::string out(BASE64_ENCODE_LENGTH(data.size()) + BASE64_ENCODE_FINAL_LENGTH, '\0');
    std::size_t length = base64_encode_update(&ctx, out.data(), data.size(), bytes(data));
    length += base64_encode_final(&ctx, out.data() + length);
    out.resize(length);
    return out;
}

}  // namespace sw::xlsx::crypto
