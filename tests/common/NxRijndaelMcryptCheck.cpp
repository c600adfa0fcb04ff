/*
 * Encrypts the same random bytes with both ciphers one block at a time, compares the results, then
 * decrypts ours back to the starting block. A second test compares a chained and padded message at
 * the 32-byte block size. Each libmcrypt handle goes through open, init, encrypt, deinit and close
 * in that order, and trials share nothing but the random generator.
 */
#include <gtest/gtest.h>
#include <mcrypt.h>

#include <random>
#include <vector>

#include "common/NxRijndael.h"

// Our Rijndael against libmcrypt's independent one, for every block and key size.

namespace {

// libmcrypt names the variant by block size in bits, so 24 bytes gives "rijndael-192". The key
// length is not part of the name; it is passed at init.
const char* McryptName(std::size_t blockBytes) {
    return blockBytes == 16 ? "rijndael-128" : blockBytes == 24 ? "rijndael-192" : "rijndael-256";
}

TEST(NxRijndaelMcrypt, BlocksMatchForEverySize) {
    // The fixed seed draws the same keys and blocks on each run, so a mismatch can be reproduced.
    std::mt19937 random(20240501);
    for (const std::size_t blockBytes : {16U, 24U, 32U}) {
        for (const std::size_t keyBytes : {16U, 24U, 32U}) {
            for (int trial = 0; trial < 20; ++trial) {
                std::vector<std::uint8_t> key(keyBytes), block(blockBytes);
                for (auto& b : key)
                    b = static_cast<std::uint8_t>(random());
                for (auto& b : block)
                    b = static_cast<std::uint8_t>(random());

                MCRYPT td = mcrypt_module_open(const_cast<char*>(McryptName(blockBytes)), nullptr,
                                               const_cast<char*>("ecb"), nullptr);
                ASSERT_TRUE(td != nullptr);
                ASSERT_GE(mcrypt_generic_init(td, key.data(), static_cast<int>(keyBytes), nullptr), 0);
                // mcrypt_generic encrypts in place, so it works on a copy and block stays intact
                // as our input and as the round-trip reference.
                std::vector<std::uint8_t> theirs = block;
                mcrypt_generic(td, theirs.data(), static_cast<int>(theirs.size()));
                mcrypt_generic_deinit(td);
                mcrypt_module_close(td);

                const NxSdk::NxRijndael ours(key, blockBytes);
                std::vector<std::uint8_t> mine(blockBytes);
                ours.EncryptBlock(block.data(), mine.data());
                ASSERT_EQ(mine, theirs) << "block " << blockBytes << " key " << keyBytes;
                // Source and destination are the same buffer, so decryption must also work in
                // place.
                ours.DecryptBlock(mine.data(), mine.data());
                ASSERT_EQ(mine, block);
            }
        }
    }
}

TEST(NxRijndaelMcrypt, CbcMatchesForTheLargeBlock) {
    std::vector<std::uint8_t> key(32), iv(32), plain(32 * 5);
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<std::uint8_t>(i * 11);
    for (std::size_t i = 0; i < iv.size(); ++i)
        iv[i] = static_cast<std::uint8_t>(i ^ 0x5A);
    for (std::size_t i = 0; i < plain.size(); ++i)
        plain[i] = static_cast<std::uint8_t>(i);
    MCRYPT td =
        mcrypt_module_open(const_cast<char*>("rijndael-256"), nullptr, const_cast<char*>("cbc"), nullptr);
    ASSERT_TRUE(td != nullptr);
    ASSERT_GE(mcrypt_generic_init(td, key.data(), 32, iv.data()), 0);
    std::vector<std::uint8_t> padded = plain;
    // The 160-byte message already fills five blocks, so the padding is 32 more bytes of value 32,
    // 192 in all. It is added by hand for libmcrypt, while EncryptCbc gets the unpadded text and
    // must add the same bytes itself.
    padded.insert(padded.end(), 32, 32);  // a whole block of PKCS#7 padding
    mcrypt_generic(td, padded.data(), static_cast<int>(padded.size()));
    mcrypt_generic_deinit(td);
    mcrypt_module_close(td);
    EXPECT_EQ(NxSdk::NxRijndael(key, 32).EncryptCbc(plain, iv), padded);
}

}  // namespace
