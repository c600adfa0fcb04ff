#pragma once

// HS256 JSON Web Tokens (RFC 7519) for the analysis service: minting with the server's secret
// and checking signature (constant-time compare), algorithm and time claims.

#include <cstdint>
#include <string>
#include <string_view>

namespace vexaquz::server {

enum class JwtStatus { VALID, MALFORMED, BAD_ALGORITHM, BAD_SIGNATURE, EXPIRED, NOT_YET_VALID, NO_SECRET };

// Signs the payload (a JSON object text) as header.payload.signature. Throws
// std::invalid_argument on an empty secret: an unsigned or empty-key token is never produced.
std::string JwtSignHs256(std::string_view secret, std::string_view payloadJson);

// Checks a compact token: three base64url parts, header alg "HS256", an HMAC-SHA256 signature
// by `secret`, a numeric "exp" later than now, and "nbf" (if present) not after now.
JwtStatus JwtVerifyHs256(std::string_view token, std::string_view secret, std::int64_t nowUnix);

const char* JwtStatusText(JwtStatus status);

std::string Base64UrlEncode(std::string_view bytes);
// False when the text is not unpadded base64url.
bool Base64UrlDecode(std::string_view text, std::string& out);

}  // namespace vexaquz::server
