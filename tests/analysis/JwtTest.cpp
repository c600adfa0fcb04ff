/*
 * Checks the token code in isolation, with the current time passed in as an argument. Tokens are
 * minted or signed, then cut up and reassembled with one part changed, and the verifier must name
 * the exact reason for each refusal.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "api/AnalysisRoute.h"
#include "api/Jwt.h"

using namespace vexaquz::server;

namespace {

const std::string SECRET = "unit-test-secret";
constexpr std::int64_t NOW = 1700000000;

// Returns the dot-separated part at a zero-based index. For "a.b.c" and index 1 the search starts
// at 2 and stops at the next dot, giving "b"; the last part has no dot after it and runs to the
// end.
std::string Part(const std::string& token, int index) {
    std::size_t start = 0;
    for (int i = 0; i < index; ++i)
        start = token.find('.', start) + 1;
    const std::size_t end = token.find('.', start);
    return token.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

TEST(Jwt, Base64UrlRoundTrip) {
    // The lengths run from 0 to 5 bytes, so every remainder modulo 3 is covered, which is where
    // Base64 endings differ.
    for (const std::string text : {"", "f", "fo", "foo", "foob", "\xff\xfe\xfd?>"}) {
        std::string decoded;
        const std::string encoded = Base64UrlEncode(text);
        EXPECT_EQ(encoded.find_first_of("+/="), std::string::npos) << encoded;
        ASSERT_TRUE(Base64UrlDecode(encoded, decoded));
        EXPECT_EQ(decoded, text);
    }
    std::string out;
    // One character carries only 6 bits, too few for a byte; the next two inputs use '+' and '=',
    // which the URL-safe unpadded form does not have.
    EXPECT_FALSE(Base64UrlDecode("a", out));
    EXPECT_FALSE(Base64UrlDecode("ab+c", out));
    EXPECT_FALSE(Base64UrlDecode("ab=c", out));
}

TEST(Jwt, MintedTokenVerifiesUntilExpiry) {
    const std::string token = MintAnalysisToken(SECRET, NOW, 3600);
    EXPECT_EQ(JwtVerifyHs256(token, SECRET, NOW), JwtStatus::VALID);
    EXPECT_EQ(JwtVerifyHs256(token, SECRET, NOW + 3599), JwtStatus::VALID);
    // The expiry second itself is already too late: 3599 seconds after minting is valid, 3600 is
    // not.
    EXPECT_EQ(JwtVerifyHs256(token, SECRET, NOW + 3600), JwtStatus::EXPIRED);
    EXPECT_EQ(JwtVerifyHs256(token, "other-secret", NOW), JwtStatus::BAD_SIGNATURE);
    EXPECT_EQ(JwtVerifyHs256(token, "", NOW), JwtStatus::NO_SECRET);
    EXPECT_THROW(MintAnalysisToken("", NOW, 60), std::invalid_argument);
}

TEST(Jwt, RejectsForgedAndMalformedTokens) {
    const std::string good = MintAnalysisToken(SECRET, NOW, 3600);
    const std::string header = Part(good, 0), payload = Part(good, 1), signature = Part(good, 2);
    const std::string longLived = Base64UrlEncode(R"({"sub":"vexaquz-game","iat":1,"exp":99999999999})");
    const std::string noneHeader = Base64UrlEncode(R"({"alg":"none","typ":"JWT"})");
    // The tokens made with JwtSignHs256 carry a genuine signature, so only their claims can cause
    // the refusal.
    const std::string noExp = JwtSignHs256(SECRET, R"({"sub":"x"})");
    const std::string future = JwtSignHs256(SECRET, R"({"exp":1800000000,"nbf":1750000000})");
    const std::string textExp = JwtSignHs256(SECRET, R"({"exp":"1800000000"})");
    // The expected statuses also fix the order of checks: a "none" header is reported as a bad
    // algorithm even with an empty or unrelated signature. Cutting three characters from the 43 of
    // an HS256 signature leaves 40, which still decode, to 30 bytes, so that case is a bad
    // signature and not a malformed token.
    const std::pair<std::string, JwtStatus> cases[] = {
        {header + "." + longLived + "." + signature, JwtStatus::BAD_SIGNATURE},  // payload swapped
        {noneHeader + "." + payload + ".", JwtStatus::BAD_ALGORITHM},
        {noneHeader + "." + payload + "." + signature, JwtStatus::BAD_ALGORITHM},
        {header + "." + payload, JwtStatus::MALFORMED},
        {good + ".x", JwtStatus::MALFORMED},
        {"..", JwtStatus::MALFORMED},
        {"", JwtStatus::MALFORMED},
        {header + "." + payload + "." + signature.substr(0, signature.size() - 3), JwtStatus::BAD_SIGNATURE},
        {"%%%." + payload + "." + signature, JwtStatus::MALFORMED},
        {Base64UrlEncode("not json") + "." + payload + "." + signature, JwtStatus::MALFORMED},
        {noExp, JwtStatus::MALFORMED},
        {textExp, JwtStatus::MALFORMED},
        {future, JwtStatus::NOT_YET_VALID},
    };
    for (const auto& [token, expected] : cases)
        EXPECT_EQ(JwtVerifyHs256(token, SECRET, NOW), expected) << token;
}
