/*
 * Every random value starts in RandomBytes, which throws rather than return weak output: tokens
 * are its bytes in hex, digits go through RandomBelow, and salts are used raw. HashPassword and
 * VerifyPassword run the same derivation and differ in where the salt and iteration count come
 * from. No function keeps state between calls.
 */
#include "app/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>
#include <vector>

namespace vexaquz::server::crypto {

std::string RandomBytes(size_t count) {
    std::string out(count, '\0');
    if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1)
        throw std::runtime_error("secure random source failed");
    return out;
}

std::string RandomToken() {
    return Hex(RandomBytes(32));
}

uint64_t RandomBelow(uint64_t bound) {
    // Rejection sampling keeps the draw uniform.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
    for (;;) {
        uint64_t v = 0;
        const std::string b = RandomBytes(sizeof v);
        for (unsigned char c : b)
            v = (v << 8) | c;
        // The limit is a multiple of bound, so each remainder is equally likely. For bound 10,
        // UINT64_MAX % 10 is 5, so the top six 64-bit values are redrawn; otherwise 0 to 5 would
        // come up slightly more often.
        if (v < limit) return v % bound;
    }
}

std::string RandomDigits(size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i)
        out.push_back(static_cast<char>('0' + RandomBelow(10)));
    return out;
}

std::string Sha256(std::string_view data) {
    unsigned char md[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), md);
    return std::string(reinterpret_cast<char*>(md), sizeof md);
}

std::string Hex(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // Unsigned, so that bytes from 0x80 up give an index of 8 to 15 instead of a negative one;
    // 0xAF becomes "af".
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

std::string Base64(std::string_view bytes) {
    // EVP_EncodeBlock also writes a terminating NUL, hence the extra byte, which the resize drops:
    // 5 input bytes need 9 here and leave 8 characters.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

bool ConstantTimeEqual(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

namespace {
std::string Pbkdf2(std::string_view password, std::string_view salt, int iterations) {
    std::string out(32, '\0');
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                          iterations, EVP_sha256(), static_cast<int>(out.size()),
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}
}  // namespace

PasswordHash HashPassword(std::string_view password, int iterations) {
    PasswordHash h;
    h.salt = RandomBytes(16);
    h.iterations = iterations;
    h.hash = Pbkdf2(password, h.salt, iterations);
    return h;
}

// The stored iteration count is used, so hashes made with different counts stay verifiable. An
// incomplete record is refused before any derivation.
bool VerifyPassword(std::string_view password, const PasswordHash& stored) {
    if (stored.iterations <= 0 || stored.salt.empty() || stored.hash.empty()) return false;
    return ConstantTimeEqual(Pbkdf2(password, stored.salt, stored.iterations), stored.hash);
}

}  // namespace vexaquz::server::crypto
