/*
 * Checks the Base64, hashing, random-text and decryption helpers of NxCommon, and the NxRijndael
 * cipher. Base64 and the digests are compared with fixed strings, and the cipher with a known AES
 * vector and with OpenSSL. Decrypt is then tried on stored secrets and on one that the test
 * assembles from PBKDF2, NxRijndael and Base64Encode. No fixture is shared, so the tests can run
 * in any order.
 */
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <set>
#include <stdexcept>

#include "common/NxCommon.h"
#include "common/NxRijndael.h"

using NxSdk::NxCommon;
using NxSdk::NxRijndael;

namespace {

// Reads two digits at a time, so "8ea2" gives the bytes 0x8e and 0xa2. A last odd digit is dropped
// without notice, and std::stoi throws on a pair such as "zz".
std::vector<std::uint8_t> FromHex(std::string_view hex) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

TEST(NxCommonCrypto, Base64) {
    // One byte left over gives "==", two give "=", none gives no padding. The "à" takes two bytes
    // in UTF-8, so "Xin chào" is nine bytes and encodes to twelve characters.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},        {"f", "Zg=="},          {"fo", "Zm8="},
        {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {"Xin chào", "WGluIGNow6Bv"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(NxCommon::Base64Encode(plain), encoded) << plain;
        EXPECT_EQ(NxCommon::Base64Decode(encoded), plain) << encoded;
    }
    EXPECT_EQ(NxCommon::Base64Decode("Zm9v\r\nYmFy"), "foobar");  // line breaks between groups
    for (const char* bad : {"Zm9", "Zm9v!", "Zm=v", "Z===", "====", "Zg==Zg==", "Zm9v YmF", "Zm9\xc3\xa0"})
        EXPECT_EQ(NxCommon::Base64Decode(bad), "") << bad;
    EXPECT_FALSE(NxCommon::Base64DecodeBytes("@@@@").has_value());
    // Bytes that are not UTF-8 text decode with the replacement character.
    EXPECT_EQ(NxCommon::Base64Decode("/w=="), "\xEF\xBF\xBD");
    // The length is given because the text starts with a zero byte; built from the pointer alone,
    // the string would be empty.
    const std::string binary("\x00\xff\x10", 3);
    EXPECT_EQ(*NxCommon::Base64DecodeBytes(NxCommon::Base64Encode(binary)), binary);
}

TEST(NxCommonCrypto, SecureRandomString) {
    // The inner try checks the message and rethrows, so that EXPECT_THROW still sees the exception
    // and checks its type.
    EXPECT_THROW(
        {
            try {
                NxCommon::GenerateRandomString(0);
            } catch (const std::invalid_argument& e) {
                EXPECT_STREQ(e.what(), "Expected nonce to have positive length");
                throw;
            }
        },
        std::invalid_argument);
    EXPECT_THROW(NxCommon::GenerateRandomString(-3), std::invalid_argument);
    const std::string alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVXYZabcdefghijklmnopqrstuvwxyz-._";
    std::set<char> seen;
    for (int round = 0; round < 20; ++round) {
        const std::string s = NxCommon::GenerateRandomString(200);
        ASSERT_EQ(s.size(), 200U);
        for (char c : s) {
            ASSERT_NE(alphabet.find(c), std::string::npos) << c;
            seen.insert(c);
        }
    }
    EXPECT_EQ(seen.count('W'), 0U);
    EXPECT_GT(seen.size(), 60U);  // 4000 draws reach nearly all 64 characters
    EXPECT_EQ(NxCommon::GenerateRandomString(1).size(), 1U);
}

TEST(NxCommonCrypto, Digests) {
    EXPECT_EQ(NxCommon::MD5Encode(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(NxCommon::MD5Encode("Xin chào"), "d507cf86fa25f6787e3fc5e5d61e00a3");
    EXPECT_EQ(NxCommon::GenerateSHA256NonceFromRawNonce("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    struct Case {
        const char* input;
        int length;
        const char* expected;
    };
    // The first four MD5 bytes are read as a little-endian signed 32-bit number, written in
    // decimal without its sign, then cut or padded with leading zeros. The MD5 of "123456" starts
    // e1 0a dc 39, which reads as 0x39dc0ae1 = 970722017 and is cut to "970722". "abc" gives
    // -1739587184, ten digits, so length 12 adds two zeros. A length of zero or less gives an
    // empty string.
    const Case cases[] = {
        {"123456", 6, "970722"},      // first four bytes read 970722017
        {"nonce-42", 4, "1478"},      // negative: -1478848624
        {"abc", 12, "001739587184"},  // padded to the length
        {"vexaquz", 1, "1"},         {"abc", 0, ""}, {"abc", -2, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NxCommon::MD5OTPDecode(c.input, c.length), c.expected) << c.input;
    // Non-ASCII characters hash as "?".
    EXPECT_EQ(NxCommon::MD5OTPDecode("Xin chào", 10), NxCommon::MD5OTPDecode("Xin ch?o", 10));
}

TEST(NxCommonCrypto, RijndaelWithAesBlockMatchesFips197) {
    const auto key = FromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    const auto plain = FromHex("00112233445566778899aabbccddeeff");
    const NxRijndael aes(key, 16);
    std::uint8_t out[16];
    aes.EncryptBlock(plain.data(), out);
    EXPECT_EQ(std::vector<std::uint8_t>(out, out + 16), FromHex("8ea2b7ca516745bfeafc49904b496089"));
    // Input and output are the same buffer here, so DecryptBlock has to cope with working in
    // place.
    aes.DecryptBlock(out, out);
    EXPECT_EQ(std::vector<std::uint8_t>(out, out + 16), plain);
    EXPECT_THROW(NxRijndael(std::vector<std::uint8_t>(15), 32), std::invalid_argument);
    EXPECT_THROW(NxRijndael(std::vector<std::uint8_t>(32), 20), std::invalid_argument);
}

TEST(NxCommonCrypto, RijndaelCbcAgreesWithOpenSslAes) {
    // A 24-byte key selects AES-192. 77 bytes is no multiple of 16, so the padding is compared as
    // well: three bytes are added to reach 80.
    std::vector<std::uint8_t> key(24), iv(16), plain(77);
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<std::uint8_t>(i * 7 + 1);
    for (std::size_t i = 0; i < iv.size(); ++i)
        iv[i] = static_cast<std::uint8_t>(200 - i);
    for (std::size_t i = 0; i < plain.size(); ++i)
        plain[i] = static_cast<std::uint8_t>(i * i);
    const auto ours = NxRijndael(key, 16).EncryptCbc(plain, iv);

    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ASSERT_NE(ctx, nullptr);
    std::vector<std::uint8_t> theirs(plain.size() + 16);
    int n1 = 0, n2 = 0;
    ASSERT_EQ(EVP_EncryptInit_ex(ctx, EVP_aes_192_cbc(), nullptr, key.data(), iv.data()), 1);
    ASSERT_EQ(EVP_EncryptUpdate(ctx, theirs.data(), &n1, plain.data(), static_cast<int>(plain.size())), 1);
    ASSERT_EQ(EVP_EncryptFinal_ex(ctx, theirs.data() + n1, &n2), 1);
    EVP_CIPHER_CTX_free(ctx);
    theirs.resize(static_cast<std::size_t>(n1 + n2));
    EXPECT_EQ(ours, theirs);
    EXPECT_EQ(*NxRijndael(key, 16).DecryptCbc(ours, iv), plain);
}

// Vectors made once with libmcrypt's "rijndael-256" (CBC), key from PBKDF2-HMAC-SHA1 of
// "bi-mat 2024" over the salt 00..1f, 1000 rounds; IV 64..83.
constexpr const char* SHORT_SECRET =
    "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh9kZWZnaGlqa2xtbm9wcXJzdHV2d3h5ent8fX5/"
    "gIGCg9JS5GxBZ7KjnuZARJPu9dWmZamt/"
    "V933HsPjZty5vX2";
constexpr const char* FULL_BLOCK_SECRET =
    "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh9kZWZnaGlqa2xtbm9wcXJzdHV2d3h5ent8fX5/gIGCg0Cpw9bBoRSzK/"
    "XtrYZ7lFlwbqK0Cyz1TdVt6qlqwrkHkSs1vznXyi/"
    "9tI36DtHOHDJpgU/K/TROm8GBZ41ZrZw=";

TEST(NxCommonCrypto, DecryptKnownSecrets) {
    EXPECT_EQ(NxCommon::Decrypt(SHORT_SECRET, "bi-mat 2024"), "Xin chào, kỳ thủ!");
    // The text is exactly one 32-byte block, so its padding fills a second block that Decrypt has
    // to strip completely.
    EXPECT_EQ(NxCommon::Decrypt(FULL_BLOCK_SECRET, "bi-mat 2024"), "exactly thirty-two bytes long!!!");
}

TEST(NxCommonCrypto, DecryptRoundTripAndFailures) {
    // Build a secret the way the account service does and read it back.
    std::vector<std::uint8_t> salt(32), iv(32);
    for (int i = 0; i < 32; ++i)
        salt[i] = static_cast<std::uint8_t>(i * 3), iv[i] = static_cast<std::uint8_t>(255 - i);
    const std::string plain = "mật khẩu: 12345 😀";
    // The round count, hash and key length have to match what Decrypt uses to derive its key;
    // changing one of them here makes the round trip fail.
    std::uint8_t key[32];
    ASSERT_EQ(PKCS5_PBKDF2_HMAC("pass", 4, salt.data(), 32, 1000, EVP_sha1(), 32, key), 1);
    const auto cipher = NxRijndael(key, 32).EncryptCbc(
        {reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size()}, iv);
    // Decrypt finds the parts by position: salt in bytes 0 to 31, IV in 32 to 63, ciphertext from
    // 64 on.
    std::string blob(salt.begin(), salt.end());
    blob.append(iv.begin(), iv.end());
    blob.append(cipher.begin(), cipher.end());
    const std::string text = NxCommon::Base64Encode(blob);
    EXPECT_EQ(NxCommon::Decrypt(text, "pass"), plain);

    // Salt and IV are fixed, which keeps this result the same on each run. With random ones, a
    // wrong key could now and then produce bytes that end in valid padding.
    EXPECT_EQ(NxCommon::Decrypt(text, "wrong"), std::nullopt);  // padding check fails
    EXPECT_EQ(NxCommon::Decrypt("not base64!", "pass"), std::nullopt);
    EXPECT_EQ(NxCommon::Decrypt(NxCommon::Base64Encode(blob.substr(0, 64)), "pass"),
              std::nullopt);  // no body
    // One byte short, the ciphertext is no longer a multiple of the 32-byte block.
    EXPECT_EQ(NxCommon::Decrypt(NxCommon::Base64Encode(blob.substr(0, blob.size() - 1)), "pass"),
              std::nullopt);
    EXPECT_EQ(NxCommon::Decrypt("", "pass"), std::nullopt);
}

}  // namespace
