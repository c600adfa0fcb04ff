/*
 * Signs and checks compact tokens with HMAC-SHA256 from OpenSSL. Signing encodes a fixed header
 * and the given payload as base64url, joins them with a dot and appends the encoded digest of that
 * text. Verifying goes the other way in a fixed order: shape, algorithm, signature, then time
 * claims, and the first failing step decides the status. No state is kept between calls; the
 * caller supplies both the secret and the current time.
 */
#include "api/Jwt.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cctype>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace vexaquz::server {

namespace {

// Returns the raw digest bytes, not hex text.
std::string HmacSha256(std::string_view key, std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.data(), int(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
              data.size(), digest, &length))
        throw std::runtime_error("HMAC-SHA256 failed");
    return std::string(reinterpret_cast<const char*>(digest), length);
}

}  // namespace

std::string Base64UrlEncode(std::string_view bytes) {
    // Each started group of 3 bytes becomes 4 characters, and EVP_EncodeBlock also writes a
    // closing NUL, hence the + 1. For 5 bytes that is 4 * 2 + 1 = 9; 8 are kept and one '=' is
    // then trimmed, leaving 7.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
    out.resize(std::size_t(n));
    while (!out.empty() && out.back() == '=')
        out.pop_back();
    for (char& c : out)
        c = c == '+' ? '-' : c == '/' ? '_' : c;
    return out;
}

bool Base64UrlDecode(std::string_view text, std::string& out) {
    // A single leftover character carries 6 bits, too few for a byte, so no encoder produces this
    // length.
    if (text.size() % 4 == 1) return false;
    std::string b64(text);
    for (char& c : b64) {
        if (c == '-')
            c = '+';
        else if (c == '_')
            c = '/';
        else if (!std::isalnum(static_cast<unsigned char>(c)))
            return false;
    }
    // The outer % 4 turns 4 into 0 for a complete text. Seven characters get one '=', decode to 6
    // bytes and are cut back to 5.
    const std::size_t padding = (4 - b64.size() % 4) % 4;
    b64.append(padding, '=');
    std::string decoded(b64.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(decoded.data()),
                                  reinterpret_cast<const unsigned char*>(b64.data()), int(b64.size()));
    if (n < 0) return false;
    decoded.resize(std::size_t(n) - padding);  // EVP_DecodeBlock counts the padding as zero bytes
    // The caller's string is written only on success.
    out = std::move(decoded);
    return true;
}

std::string JwtSignHs256(std::string_view secret, std::string_view payloadJson) {
    if (secret.empty()) throw std::invalid_argument("JWT secret is empty");
    // The payload is signed as given, without being parsed, so the caller must pass valid JSON.
    const std::string signingInput =
        Base64UrlEncode(R"({"alg":"HS256","typ":"JWT"})") + "." + Base64UrlEncode(payloadJson);
    return signingInput + "." + Base64UrlEncode(HmacSha256(secret, signingInput));
}

JwtStatus JwtVerifyHs256(std::string_view token, std::string_view secret, std::int64_t nowUnix) {
    if (secret.empty()) return JwtStatus::NO_SECRET;
    const std::size_t dot1 = token.find('.');
    // If the first dot is missing, dot2 becomes npos too, so one test covers both cases. A third
    // dot is refused as well.
    const std::size_t dot2 = dot1 == std::string_view::npos ? dot1 : token.find('.', dot1 + 1);
    if (dot2 == std::string_view::npos || token.find('.', dot2 + 1) != std::string_view::npos)
        return JwtStatus::MALFORMED;
    const std::string_view headerPart = token.substr(0, dot1),
                           payloadPart = token.substr(dot1 + 1, dot2 - dot1 - 1),
                           signaturePart = token.substr(dot2 + 1);
    std::string header, payload, signature;
    // An empty signature part passes this test and fails at the length comparison further down.
    if (headerPart.empty() || payloadPart.empty() || !Base64UrlDecode(headerPart, header) ||
        !Base64UrlDecode(payloadPart, payload) || !Base64UrlDecode(signaturePart, signature))
        return JwtStatus::MALFORMED;
    try {
        const nlohmann::json h = nlohmann::json::parse(header);
        // Only our own algorithm: "none" or an asymmetric alg must never be accepted.
        if (!h.is_object() || !h.contains("alg") || h.at("alg") != "HS256") return JwtStatus::BAD_ALGORITHM;
    } catch (const std::exception&) {
        return JwtStatus::MALFORMED;
    }
    // The digest covers the encoded text exactly as received, so key order and spacing inside the
    // JSON do not matter.
    const std::string expected = HmacSha256(secret, token.substr(0, dot2));
    // The lengths must be compared first, because CRYPTO_memcmp reads expected.size() bytes from
    // both buffers.
    if (signature.size() != expected.size() ||
        CRYPTO_memcmp(signature.data(), expected.data(), expected.size()) != 0)
        return JwtStatus::BAD_SIGNATURE;
    // The claims are judged only once the signature matches, so EXPIRED is never reported for a
    // payload someone else wrote.
    try {
        const nlohmann::json p = nlohmann::json::parse(payload);
        if (!p.is_object() || !p.contains("exp") || !p.at("exp").is_number()) return JwtStatus::MALFORMED;
        // Reading a double admits fractional times. With exp 1000, now 999 passes and 1000 is
        // expired; with nbf 1000, now 1000 already passes.
        if (nowUnix >= p.at("exp").get<double>()) return JwtStatus::EXPIRED;
        if (p.contains("nbf")) {
            if (!p.at("nbf").is_number()) return JwtStatus::MALFORMED;
            if (nowUnix < p.at("nbf").get<double>()) return JwtStatus::NOT_YET_VALID;
        }
    } catch (const std::exception&) {
        return JwtStatus::MALFORMED;
    }
    return JwtStatus::VALID;
}

const char* JwtStatusText(JwtStatus status) {
    switch (status) {
        case JwtStatus::VALID:
            return "valid";
        case JwtStatus::MALFORMED:
            return "the token is malformed";
        case JwtStatus::BAD_ALGORITHM:
            return "the token's algorithm is not accepted";
        case JwtStatus::BAD_SIGNATURE:
            return "the token's signature is invalid";
        case JwtStatus::EXPIRED:
            return "the token has expired";
        case JwtStatus::NOT_YET_VALID:
            return "the token is not valid yet";
        case JwtStatus::NO_SECRET:
            return "the service has no signing secret configured";
    }
    // Reached only by a value outside the enumerators listed above.
    return "invalid token";
}

}  // namespace vexaquz::server
