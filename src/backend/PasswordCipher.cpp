/*
 * Encrypts a password with AES-256-GCM into Base64 text for storage and reads such text back.
 * `Protect` lays out nonce, cipher text and tag in one buffer and `Open` slices them in the same
 * order, so the two must change together. `Reveal` tries the authenticated form first, falls back
 * to plain Base64 text only when that fails, and reports which form it found. Every failure comes
 * back as an empty optional without a reason.
 */
#include "backend/PasswordCipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

#include "common/NxCommon.h"

namespace vexaquz {
namespace {

// Both sizes are part of the stored layout; changing either makes existing blobs unreadable.
constexpr int NONCE_SIZE = 12;
constexpr int TAG_SIZE = 16;
// Binds the cipher text to its use, so a blob made for something else never opens as a password.
constexpr std::string_view AAD = "vexaquz/setting/password";

struct CtxDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CtxPtr = std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter>;

unsigned char* Bytes(std::string& s) {
    return reinterpret_cast<unsigned char*>(s.data());
}
const unsigned char* Bytes(std::string_view s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

// Clears a buffer that held a password before it goes back to the heap.
void Wipe(std::string& s) {
    // `OPENSSL_cleanse` is used because a compiler may drop a plain memset on memory that is not
    // read again.
    if (!s.empty()) OPENSSL_cleanse(s.data(), s.size());
    s.clear();
}

// Printable UTF-8 without control characters: what a typed password looks like.
bool LooksLikeTypedText(std::string_view s) {
    // Empty text passes this test, so callers turn away an empty blob beforehand.
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7f) return false;
            ++i;
            continue;
        }
        // The lead byte tells how many continuation bytes follow; a stray continuation byte gives
        // -1. For C3 A9, `extra` is 1 and the code point becomes (0x03 << 6) | 0x29 = 0xE9, which
        // is accepted.
        int extra = (c & 0xe0) == 0xc0 ? 1 : (c & 0xf0) == 0xe0 ? 2 : (c & 0xf8) == 0xf0 ? 3 : -1;
        if (extra < 0 || (extra == 1 && c < 0xc2) || (extra == 3 && c > 0xf4)) return false;
        // Rejects a sequence cut off by the end of the text, before the loop below would index
        // past it.
        if (i + static_cast<size_t>(extra) >= s.size()) return false;
        unsigned cp = c & (0x3f >> extra);
        for (int k = 1; k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3f);
        }
        // Turns away overlong forms, values above U+10FFFF, surrogates and the control range
        // U+0080 to U+009F.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10ffff)) ||
            (cp >= 0xd800 && cp <= 0xdfff) || (cp >= 0x80 && cp < 0xa0))
            return false;
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

// Decoded bytes that did not open: an old plain-Base64 password, or something we cannot read
// (another key, damage). Only the former is accepted: random bytes are never typed text.
std::optional<std::string> LegacyText(std::string blob) {
    if (LooksLikeTypedText(blob)) return blob;
    Wipe(blob);
    return std::nullopt;
}

std::optional<std::string> Open(std::string_view blob, const PasswordCipher::Key& key) {
    // Exactly 28 bytes is valid and means an empty password.
    if (blob.size() < static_cast<size_t>(NONCE_SIZE + TAG_SIZE)) return std::nullopt;
    std::string_view nonce = blob.substr(0, NONCE_SIZE);
    std::string_view cipher = blob.substr(NONCE_SIZE, blob.size() - NONCE_SIZE - TAG_SIZE);
    // Copied because the OpenSSL control call takes a non-const pointer.
    std::string tag(blob.substr(blob.size() - TAG_SIZE));

    CtxPtr ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return std::nullopt;
    std::string plain(cipher.size() + 16, '\0');
    int len = 0;
    int total = 0;
    // The order is fixed: cipher first, then nonce length, then key and nonce, then the bound
    // context, then the cipher text.
    bool ok =
        EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, NONCE_SIZE, nullptr) == 1 &&
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), Bytes(nonce)) == 1 &&
        EVP_DecryptUpdate(ctx.get(), nullptr, &len, Bytes(AAD), static_cast<int>(AAD.size())) == 1 &&
        EVP_DecryptUpdate(ctx.get(), Bytes(plain), &len, Bytes(cipher), static_cast<int>(cipher.size())) == 1;
    if (ok) {
        total = len;
        // The tag must be set before the final call, which succeeds only when it matches. Until
        // then `plain` is unverified, hence the wipe on failure.
        ok = EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, TAG_SIZE, tag.data()) == 1 &&
             EVP_DecryptFinal_ex(ctx.get(), Bytes(plain) + total, &len) == 1;
    }
    if (!ok) {
        Wipe(plain);
        return std::nullopt;
    }
    plain.resize(static_cast<size_t>(total + len));
    return plain;
}

}  // namespace

std::optional<std::string> PasswordCipher::Protect(std::string_view password, const Key& key) {
    // An 8-byte password takes 12 + 8 + 16 = 36 bytes, or 48 Base64 characters.
    std::string blob(NONCE_SIZE + password.size() + TAG_SIZE, '\0');
    unsigned char* nonce = Bytes(blob);
    // Each call needs a fresh nonce: repeating one under the same key breaks GCM's secrecy and its
    // tag. It also makes equal passwords store as different texts.
    if (RAND_bytes(nonce, NONCE_SIZE) != 1) return std::nullopt;

    CtxPtr ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return std::nullopt;
    int len = 0;
    int total = 0;
    bool ok = EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, NONCE_SIZE, nullptr) == 1 &&
              EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), nonce) == 1 &&
              EVP_EncryptUpdate(ctx.get(), nullptr, &len, Bytes(AAD), static_cast<int>(AAD.size())) == 1 &&
              EVP_EncryptUpdate(ctx.get(), nonce + NONCE_SIZE, &len, Bytes(password),
                                static_cast<int>(password.size())) == 1;
    if (ok) {
        total = len;
        ok = EVP_EncryptFinal_ex(ctx.get(), nonce + NONCE_SIZE + total, &len) == 1;
        total += len;
    }
    // The length is compared first because `total` decides where the tag is written; a larger
    // value would put it past the buffer.
    ok = ok && static_cast<size_t>(total) == password.size() &&
         EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, TAG_SIZE, nonce + NONCE_SIZE + total) == 1;
    if (!ok) return std::nullopt;
    return NxSdk::NxCommon::Base64Encode(blob);
}

std::optional<PasswordCipher::Revealed> PasswordCipher::Reveal(std::string_view stored, const Key& key) {
    auto blob = NxSdk::NxCommon::Base64DecodeBytes(stored);
    if (!blob || blob->empty()) return std::nullopt;
    // A legacy password long enough to be sliced fails the tag check and moves on to the text
    // test, with the blob still unchanged.
    if (auto plain = Open(*blob, key)) {
        Wipe(*blob);
        return Revealed{std::move(*plain), Form::Protected};
    }
    if (auto legacy = LegacyText(std::move(*blob))) return Revealed{std::move(*legacy), Form::Legacy};
    return std::nullopt;
}

// Needs no key and never tries to decrypt, so a protected blob faces only the typed-text test.
std::optional<std::string> PasswordCipher::RevealLegacy(std::string_view stored) {
    auto blob = NxSdk::NxCommon::Base64DecodeBytes(stored);
    if (!blob || blob->empty()) return std::nullopt;
    return LegacyText(std::move(*blob));
}

}  // namespace vexaquz
