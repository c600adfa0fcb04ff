/*
 * Encrypts and decrypts Rijndael blocks byte by byte and chains them in CBC mode. The substitution
 * tables are computed on first use and shared by all instances. The constructor expands the key
 * into one run of round keys, which the block methods read without changing: EncryptBlock walks it
 * forwards, DecryptBlock backwards. EncryptCbc and DecryptCbc handle IV and padding and call the
 * block methods once per block.
 */
#include "common/NxRijndael.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <stdexcept>

namespace NxSdk {

namespace {

struct Tables {
    std::array<std::uint8_t, 256> sbox{};
    std::array<std::uint8_t, 256> inverse{};

    Tables() {
        // Walk the field by powers of 3 and its inverse, applying the affine map.
        const auto rotl = [](std::uint8_t x, int s) {
            return static_cast<std::uint8_t>((x << s) | (x >> (8 - s)));
        };
        std::uint8_t p = 1;
        std::uint8_t q = 1;
        // p is multiplied by 3 and q divided by 3 in each pass, so q stays the inverse of p. The
        // first pass gives p = 3, q = 0xF6 and sbox[3] = 0x7B. The test comes last because p
        // starts at the value that ends the walk.
        do {
            p = static_cast<std::uint8_t>(p ^ (p << 1) ^ ((p & 0x80) ? 0x1B : 0));
            q = static_cast<std::uint8_t>(q ^ (q << 1));
            q = static_cast<std::uint8_t>(q ^ (q << 2));
            q = static_cast<std::uint8_t>(q ^ (q << 4));
            if (q & 0x80) q ^= 0x09;
            sbox[p] = static_cast<std::uint8_t>(q ^ rotl(q, 1) ^ rotl(q, 2) ^ rotl(q, 3) ^ rotl(q, 4) ^ 0x63);
        } while (p != 1);
        // Zero has no inverse and the walk never reaches it, so its entry is set by hand.
        sbox[0] = 0x63;
        for (int i = 0; i < 256; ++i)
            inverse[sbox[i]] = static_cast<std::uint8_t>(i);
    }
};

// A function-local static is built once, even when several threads make the first call together.
const Tables& T() {
    static const Tables tables;
    return tables;
}

// Doubles x in the cipher's byte field: a bit shifted out at the top is folded back in as 0x1B, so
// 0x80 becomes 0x1B.
std::uint8_t XTime(std::uint8_t x) {
    return static_cast<std::uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1B : 0));
}

// Multiplies by shift and add, with XOR as the addition. For Mul(2, 9), bits 0 and 3 of b pick 2
// and 0x10, giving 0x12.
std::uint8_t Mul(std::uint8_t a, std::uint8_t b) {
    std::uint8_t r = 0;
    while (b != 0) {
        if (b & 1) r ^= a;
        a = XTime(a);
        b >>= 1;
    }
    return r;
}

// Row r moves left by this many columns; the larger block spreads rows further.
int ShiftOf(int nb, int row) {
    if (row == 0) return 0;
    if (nb == 8) return row == 1 ? 1 : row == 2 ? 3 : 4;
    return row;
}

bool ValidSize(std::size_t bytes) {
    return bytes == 16 || bytes == 24 || bytes == 32;
}

}  // namespace

NxRijndael::NxRijndael(std::span<const std::uint8_t> key, std::size_t blockBytes) {
    if (!ValidSize(key.size()) || !ValidSize(blockBytes))
        throw std::invalid_argument("Rijndael takes keys and blocks of 16, 24 or 32 bytes.");
    nb_ = static_cast<int>(blockBytes / 4);
    const int nk = static_cast<int>(key.size() / 4);
    // The larger of block and key sets the round count: a 16-byte key with a 32-byte block gives 8
    // + 6 = 14 rounds, which needs all 480 bytes of roundKeys_.
    nr_ = std::max(nb_, nk) + 6;
    const int words = nb_ * (nr_ + 1);
    std::copy(key.begin(), key.end(), roundKeys_.begin());
    std::uint8_t rcon = 1;
    for (int i = nk; i < words; ++i) {
        std::uint8_t t[4];
        std::copy_n(&roundKeys_[(i - 1) * 4], 4, t);
        if (i % nk == 0) {
            const std::uint8_t first = t[0];
            t[0] = static_cast<std::uint8_t>(T().sbox[t[1]] ^ rcon);
            t[1] = T().sbox[t[2]];
            t[2] = T().sbox[t[3]];
            t[3] = T().sbox[first];
            // Doubling in the field matters for long schedules: a 16-byte key with a 32-byte block
            // uses 29 round constants, and plain shifting would reach zero after eight.
            rcon = XTime(rcon);
        } else if (nk > 6 && i % nk == 4) {
            // Only 32-byte keys get here, for the extra substitution halfway through each group of
            // eight words.
            for (auto& b : t)
                b = T().sbox[b];
        }
        for (int k = 0; k < 4; ++k)
            roundKeys_[i * 4 + k] = roundKeys_[(i - nk) * 4 + k] ^ t[k];
    }
}

NxRijndael::~NxRijndael() {
    // Unlike a plain memset before destruction, this call is not optimised away.
    OPENSSL_cleanse(roundKeys_.data(), roundKeys_.size());
}

void NxRijndael::EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
    const int n = nb_ * 4;
    std::uint8_t s[32];
    std::uint8_t tmp[32];
    for (int i = 0; i < n; ++i)
        s[i] = in[i] ^ roundKeys_[i];
    for (int round = 1; round <= nr_; ++round) {
        // SubBytes and ShiftRows (byte r of column c is s[4c + r]).
        for (int c = 0; c < nb_; ++c)
            for (int r = 0; r < 4; ++r)
                tmp[4 * c + r] = T().sbox[s[4 * ((c + ShiftOf(nb_, r)) % nb_) + r]];
        // The last round has no column mixing, which is why DecryptBlock can begin with the row
        // shift and substitution straight after adding the last round key.
        if (round != nr_) {
            for (int c = 0; c < nb_; ++c) {
                std::uint8_t* col = &tmp[4 * c];
                const std::uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
                s[4 * c + 0] = static_cast<std::uint8_t>(XTime(a0) ^ XTime(a1) ^ a1 ^ a2 ^ a3);
                s[4 * c + 1] = static_cast<std::uint8_t>(a0 ^ XTime(a1) ^ XTime(a2) ^ a2 ^ a3);
                s[4 * c + 2] = static_cast<std::uint8_t>(a0 ^ a1 ^ XTime(a2) ^ XTime(a3) ^ a3);
                s[4 * c + 3] = static_cast<std::uint8_t>(XTime(a0) ^ a0 ^ a1 ^ a2 ^ XTime(a3));
            }
        } else {
            std::copy_n(tmp, n, s);
        }
        for (int i = 0; i < n; ++i)
            s[i] ^= roundKeys_[round * n + i];
    }
    std::copy_n(s, n, out);
    OPENSSL_cleanse(s, sizeof s);
    OPENSSL_cleanse(tmp, sizeof tmp);
}

void NxRijndael::DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
    const int n = nb_ * 4;
    std::uint8_t s[32];
    std::uint8_t tmp[32];
    for (int i = 0; i < n; ++i)
        s[i] = in[i] ^ roundKeys_[nr_ * n + i];
    // Each pass undoes the substitution and row shift of encryption round + 1, then the key and
    // column mixing of this round. Round 0 is just the key added before the first encryption
    // round, so nothing is left to unmix there.
    for (int round = nr_ - 1; round >= 0; --round) {
        // InvShiftRows and InvSubBytes.
        for (int c = 0; c < nb_; ++c)
            for (int r = 0; r < 4; ++r)
                tmp[4 * ((c + ShiftOf(nb_, r)) % nb_) + r] = T().inverse[s[4 * c + r]];
        for (int i = 0; i < n; ++i)
            tmp[i] ^= roundKeys_[round * n + i];
        if (round != 0) {
            for (int c = 0; c < nb_; ++c) {
                const std::uint8_t* col = &tmp[4 * c];
                const std::uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
                s[4 * c + 0] = Mul(a0, 14) ^ Mul(a1, 11) ^ Mul(a2, 13) ^ Mul(a3, 9);
                s[4 * c + 1] = Mul(a0, 9) ^ Mul(a1, 14) ^ Mul(a2, 11) ^ Mul(a3, 13);
                s[4 * c + 2] = Mul(a0, 13) ^ Mul(a1, 9) ^ Mul(a2, 14) ^ Mul(a3, 11);
                s[4 * c + 3] = Mul(a0, 11) ^ Mul(a1, 13) ^ Mul(a2, 9) ^ Mul(a3, 14);
            }
        } else {
            std::copy_n(tmp, n, s);
        }
    }
    std::copy_n(s, n, out);
    OPENSSL_cleanse(s, sizeof s);
    OPENSSL_cleanse(tmp, sizeof tmp);
}

std::vector<std::uint8_t> NxRijndael::EncryptCbc(std::span<const std::uint8_t> plain,
                                                 std::span<const std::uint8_t> iv) const {
    const std::size_t bs = BlockSize();
    if (iv.size() != bs) throw std::invalid_argument("The IV must be one block long.");
    // The padding is 1 to bs bytes, never none: with 16-byte blocks, 20 bytes gain 12, while 32
    // bytes gain a whole block of 16. DecryptCbc relies on this to find the length.
    const std::size_t pad = bs - plain.size() % bs;
    std::vector<std::uint8_t> out(plain.begin(), plain.end());
    out.insert(out.end(), pad, static_cast<std::uint8_t>(pad));
    std::uint8_t chain[32];
    std::copy(iv.begin(), iv.end(), chain);
    for (std::size_t off = 0; off < out.size(); off += bs) {
        for (std::size_t i = 0; i < bs; ++i)
            out[off + i] ^= chain[i];
        // Works in place because EncryptBlock copies its input to a local state before it writes
        // the output.
        EncryptBlock(&out[off], &out[off]);
        std::copy_n(&out[off], bs, chain);
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> NxRijndael::DecryptCbc(std::span<const std::uint8_t> cipher,
                                                                std::span<const std::uint8_t> iv) const {
    const std::size_t bs = BlockSize();
    if (iv.size() != bs || cipher.empty() || cipher.size() % bs != 0) return std::nullopt;
    std::vector<std::uint8_t> out(cipher.size());
    const std::uint8_t* chain = iv.data();
    for (std::size_t off = 0; off < cipher.size(); off += bs) {
        DecryptBlock(&cipher[off], &out[off]);
        for (std::size_t i = 0; i < bs; ++i)
            out[off + i] ^= chain[i];
        // The next block is unmasked with this block's ciphertext, not its plaintext, so the
        // pointer stays in the input.
        chain = &cipher[off];
    }
    const std::size_t pad = out.back();
    // The range test must pass before the loop runs, as it keeps the index inside the last block.
    // An ending of 03 03 03 passes and drops three bytes; 00, or a count above the block size,
    // fails.
    bool ok = pad >= 1 && pad <= bs;
    for (std::size_t i = 0; ok && i < pad; ++i)
        ok = out[out.size() - 1 - i] == pad;
    if (!ok) {
        OPENSSL_cleanse(out.data(), out.size());
        return std::nullopt;
    }
    out.resize(out.size() - pad);
    return out;
}

}  // namespace NxSdk
