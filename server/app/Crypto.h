#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vexaquz::server {

// Thin wrappers over OpenSSL for what the server needs: secure random, digests,
// password hashing and Base64. Binary values travel as std::string.
namespace crypto {

std::string RandomBytes(size_t count);      // throws std::runtime_error when the source fails
std::string RandomToken();                  // 256 bits as 64 lower-case hex characters
std::string RandomDigits(size_t count);     // uniform decimal digits
uint64_t RandomBelow(uint64_t bound);       // uniform in [0, bound), bound > 0
std::string Sha256(std::string_view data);  // raw 32 bytes
std::string Hex(std::string_view bytes);
std::string Base64(std::string_view bytes);
bool ConstantTimeEqual(std::string_view a, std::string_view b);

struct PasswordHash {
    std::string salt;  // raw
    std::string hash;  // raw
    int iterations = 0;
};

// PBKDF2-HMAC-SHA256 with a fresh 16-byte salt.
PasswordHash HashPassword(std::string_view password, int iterations);
bool VerifyPassword(std::string_view password, const PasswordHash& stored);

}  // namespace crypto
}  // namespace vexaquz::server
