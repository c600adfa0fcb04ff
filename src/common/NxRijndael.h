#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace NxSdk {

// The Rijndael block cipher with every block and key size of the published algorithm
// (16, 24 or 32 bytes each); a 16-byte block is AES. OpenSSL has AES only, and the account
// service's stored secrets use a 32-byte block. Holds the expanded round keys, wiped on
// destruction.
class NxRijndael {
public:
    // Throws std::invalid_argument for a key or block size other than 16, 24 or 32 bytes.
    NxRijndael(std::span<const std::uint8_t> key, std::size_t blockBytes);
    ~NxRijndael();
    NxRijndael(const NxRijndael&) = delete;
    NxRijndael& operator=(const NxRijndael&) = delete;

    std::size_t BlockSize() const { return static_cast<std::size_t>(nb_) * 4; }
    // One block of BlockSize() bytes; in and out may be the same buffer.
    void EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const;
    void DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const;

    // CBC with PKCS#7 padding; the IV is one block.
    std::vector<std::uint8_t> EncryptCbc(std::span<const std::uint8_t> plain,
                                         std::span<const std::uint8_t> iv) const;
    // nullopt when the IV or the length is wrong or the padding does not check.
    std::optional<std::vector<std::uint8_t>> DecryptCbc(std::span<const std::uint8_t> cipher,
                                                        std::span<const std::uint8_t> iv) const;

private:
    static constexpr int MAX_ROUNDS = 14;
    int nb_ = 4;  // block size in 32-bit columns
    int nr_ = 10;
    std::array<std::uint8_t, (MAX_ROUNDS + 1) * 32> roundKeys_{};
};

}  // namespace NxSdk
