/*
 * Turns bytes into text and back: Base64, hex digests, a decimal code cut from an MD5 digest,
 * random text and the opening of passphrase-encrypted data. The digest methods share one OpenSSL
 * helper, and text decoding and decryption both start from the same strict Base64 reader.
 * Malformed Base64 or ciphertext comes back as an empty optional or an empty string, while a
 * failing digest or random source throws. No state is kept between calls.
 */
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdlib>
#include <stdexcept>

#include "common/NxCommon.h"
#include "common/NxRijndael.h"
#include "common/NxUtf8.h"

// Base64, digests, the secure random string and the account service's Decrypt.

namespace NxSdk {

namespace {

std::string Hex(const unsigned char* bytes, std::size_t n) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string out(n * 2, '0');
    for (std::size_t i = 0; i < n; ++i) {
        out[2 * i] = DIGITS[bytes[i] >> 4];
        out[2 * i + 1] = DIGITS[bytes[i] & 0x0F];
    }
    return out;
}

// The hex form is returned in every case; raw, when given, also receives the binary digest and
// must have room for EVP_MAX_MD_SIZE bytes.
std::string Digest(const EVP_MD* md, std::string_view input, unsigned char* raw = nullptr) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (EVP_Digest(input.data(), input.size(), out, &n, md, nullptr) != 1)
        throw std::runtime_error("The digest could not be computed.");
    if (raw != nullptr) std::copy_n(out, n, raw);
    return Hex(out, n);
}

// Invalid sequences become U+FFFD, as a UTF-8 text decoder does.
std::string AsUtf8Text(std::string_view bytes) {
    if (NxUtf8::IsValid(bytes)) return std::string(bytes);
    return NxUtf8::Encode(NxUtf8::Decode(bytes));
}

int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string NxCommon::Base64Encode(std::string_view input) {
    if (input.empty()) return "";
    // EVP_EncodeBlock ends its output with a NUL, hence the extra byte: 5 input bytes need 4 * ((5
    // + 2) / 3) = 8 characters plus 1. The call returns 8, and the resize cuts the NUL off again.
    std::string out(4 * ((input.size() + 2) / 3) + 1, '\0');
    const int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(input.data()), static_cast<int>(input.size()));
    out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return out;
}

// Blanks and line breaks are skipped wherever they stand, and the rest must be a multiple of 4
// long. Empty input gives an empty string, not nullopt, so callers can tell it from malformed
// text.
std::optional<std::string> NxCommon::Base64DecodeBytes(std::string_view base64EncodedData) {
    std::string clean;
    clean.reserve(base64EncodedData.size());
    for (const char c : base64EncodedData)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') clean.push_back(c);
    if (clean.size() % 4 != 0) return std::nullopt;
    std::size_t pad = 0;
    // At most two trailing "=" count as padding; a third stays in the range read below and makes
    // the decoding fail.
    while (pad < 2 && pad < clean.size() && clean[clean.size() - 1 - pad] == '=')
        ++pad;
    std::string out;
    out.reserve(clean.size() / 4 * 3);
    std::uint32_t acc = 0;
    int bits = 0;
    for (std::size_t i = 0; i < clean.size() - pad; ++i) {
        const int v = Base64Value(clean[i]);
        if (v < 0) return std::nullopt;  // outside the alphabet, or "=" before the end
        // A character adds 6 bits, and a byte leaves as soon as 8 are waiting. "TWE=" reads as 19,
        // 22 and 4, 18 bits that give 0x4D and 0x61 ("Ma"); the last 2 bits are dropped. Bits
        // pushed off the top of acc have already been written out.
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((acc >> bits) & 0xFF));
        }
    }
    return out;
}

// Malformed and empty input both give "" here. Bytes that are not UTF-8 come back altered, so
// binary data needs Base64DecodeBytes.
std::string NxCommon::Base64Decode(std::string_view base64EncodedData) {
    const auto bytes = Base64DecodeBytes(base64EncodedData);
    return bytes ? AsUtf8Text(*bytes) : std::string();
}

std::string NxCommon::GenerateRandomString(int length) {
    if (length <= 0) throw std::invalid_argument("Expected nonce to have positive length");
    static constexpr std::string_view ALPHABET =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVXYZabcdefghijklmnopqrstuvwxyz-._";
    static_assert(ALPHABET.size() == 64);
    std::string out;
    out.reserve(static_cast<std::size_t>(length));
    while (out.size() < static_cast<std::size_t>(length)) {
        unsigned char bytes[16];
        if (RAND_bytes(bytes, sizeof bytes) != 1)
            throw std::runtime_error("The secure random source failed.");
        for (const unsigned char b : bytes) {
            if (out.size() == static_cast<std::size_t>(length)) break;
            // Bytes of 64 and above are thrown away, which leaves the 64 characters equally
            // likely. A batch of 16 bytes yields four characters on average, so the outer loop
            // draws until the text is full.
            if (b < ALPHABET.size()) out.push_back(ALPHABET[b]);
        }
        OPENSSL_cleanse(bytes, sizeof bytes);
    }
    return out;
}

std::string NxCommon::MD5Encode(std::string_view input) {
    return Digest(EVP_md5(), input);
}

// For a positive length the result has exactly that many digits. A digest value of -1 with length
// 6 gives "000001"; 2147483648 is cut to its leading digits, "214748".
std::string NxCommon::MD5OTPDecode(std::string_view input, int length) {
    if (length <= 0) return "";
    std::string ascii;
    ascii.reserve(input.size());
    std::size_t pos = 0;
    while (pos < input.size()) {
        // Next moves pos past a whole code point, so a character of several bytes becomes a single
        // "?".
        const char32_t cp = NxUtf8::Next(input, pos);
        ascii.push_back(cp < 0x80 ? static_cast<char>(cp) : '?');
    }
    unsigned char md[EVP_MAX_MD_SIZE];
    Digest(EVP_md5(), ascii, md);
    // The first four digest bytes are read lowest first, whatever the byte order of the machine.
    const std::uint32_t bits = static_cast<std::uint32_t>(md[0]) | (static_cast<std::uint32_t>(md[1]) << 8) |
                               (static_cast<std::uint32_t>(md[2]) << 16) |
                               (static_cast<std::uint32_t>(md[3]) << 24);
    // In 64 bits, so that the most negative 32-bit value has an absolute value too.
    const std::int64_t value = static_cast<std::int32_t>(bits);
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (digits.size() < static_cast<std::size_t>(length)) digits.insert(0, length - digits.size(), '0');
    return digits.substr(0, static_cast<std::size_t>(length));
}

std::string NxCommon::GenerateSHA256NonceFromRawNonce(std::string_view rawNonce) {
    return Digest(EVP_sha256(), rawNonce);
}

std::optional<std::string> NxCommon::Decrypt(std::string_view cipherText, std::string_view passPhrase) {
    constexpr std::size_t SALT = 32;
    constexpr std::size_t IV = 32;
    constexpr int ITERATIONS = 1000;
    const auto bytes = Base64DecodeBytes(cipherText);
    // The decoded data is 32 bytes of salt, 32 of IV, then whole 32-byte blocks, at least one: 96
    // bytes is the smallest input accepted, and 100 is refused.
    if (!bytes || bytes->size() < SALT + IV + 32 || (bytes->size() - SALT - IV) % 32 != 0)
        return std::nullopt;
    const auto* raw = reinterpret_cast<const std::uint8_t*>(bytes->data());
    std::uint8_t key[32];
    if (PKCS5_PBKDF2_HMAC(passPhrase.data(), static_cast<int>(passPhrase.size()), raw, SALT, ITERATIONS,
                          EVP_sha1(), sizeof key, key) != 1)
        return std::nullopt;
    std::optional<std::vector<std::uint8_t>> plain;
    {
        const NxRijndael cipher(key, 32);
        plain = cipher.DecryptCbc({raw + SALT + IV, bytes->size() - SALT - IV}, {raw + SALT, IV});
    }
    // Runs before the result is checked, so the key is wiped whether or not the decryption worked.
    OPENSSL_cleanse(key, sizeof key);
    if (!plain) return std::nullopt;
    std::string text =
        AsUtf8Text(std::string_view(reinterpret_cast<const char*>(plain->data()), plain->size()));
    OPENSSL_cleanse(plain->data(), plain->size());
    return text;
}

}  // namespace NxSdk
