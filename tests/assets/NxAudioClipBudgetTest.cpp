#include "assets/NxAudioClipBudget.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/FileIo.h"

namespace {

using NxSdk::NxAudioClipBudget;

std::string Le(std::uint64_t v, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out.push_back(static_cast<char>(v >> (8 * i)));
    return out;
}

// A PCM WAV whose header says `claimed` data bytes, with `present` bytes really there.
std::string Wav(int channels, int rate, int bits, std::uint64_t claimed, std::size_t present) {
    std::string fmt = Le(1, 2) + Le(channels, 2) + Le(rate, 4) + Le(rate * channels * bits / 8, 4) +
                      Le(channels * bits / 8, 2) + Le(bits, 2);
    return "RIFF" + Le(36 + claimed, 4) + "WAVE" + "fmt " + Le(16, 4) + fmt + "data" + Le(claimed, 4) +
           std::string(present, '\0');
}

// Ogg pages reduced to what the check reads: the identification header and the last granule.
std::string Ogg(int rate, std::uint64_t frames) {
    std::string first = "OggS" + std::string(24, '\0') + "\x01vorbis" + Le(0, 4) + Le(2, 1) + Le(rate, 4);
    std::string last = "OggS" + std::string(2, '\0') + Le(frames, 8) + std::string(16, '\0');
    return first + std::string(100, 'x') + last;
}

TEST(NxAudioClipBudget, DecodedSizeComesFromTheHeaderBeforeDecoding) {
    struct Case {
        const char* what;
        std::string bytes;
        bool fits;
    };
    const std::vector<Case> cases = {
        {"a second of CD sound", Wav(2, 44100, 16, 176400, 176400), true},
        // 8 kHz mono 8-bit grows 22-fold for the mixer: 16 MB become 350 MB.
        {"16 MB of 8 kHz mono", Wav(1, 8000, 8, 16u << 20, 16u << 20), false},
        {"a header claiming 4 GB over a few bytes", Wav(2, 44100, 16, 0xFFFFFFF0u, 64), true},
        {"a zero rate", Wav(2, 0, 16, 1000, 1000), false},
        {"ten seconds of Vorbis", Ogg(44100, 441000), true},
        {"ten hours of Vorbis in a few bytes", Ogg(44100, 44100ull * 36000), false},
        {"a granule at the 64-bit end", Ogg(8000, ~0ull), false},
        {"neither WAV nor Ogg", std::string("ID3\x04") + std::string(100, '\0'), false},
        {"cut short", std::string("RIFF\x10\0\0\0WAVEfmt ", 16), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NxAudioClipBudget::Fits(c.bytes), c.fits) << c.what;
}

TEST(NxAudioClipBudget, TheShippedClipsFit) {
    int seen = 0;
    for (const auto& e :
         std::filesystem::directory_iterator(std::filesystem::path(VX_SOURCE_DATA_DIR) / "audio/Sounds")) {
        auto bytes = vx::ReadFile(e.path());
        ASSERT_TRUE(bytes) << e.path();
        auto decoded = NxAudioClipBudget::DecodedBytes(*bytes.data);
        ASSERT_TRUE(decoded) << e.path();
        EXPECT_LE(*decoded, NxAudioClipBudget::MAX_DECODED_BYTES) << e.path();
        // Not far from the truth: at least what the encoded PCM or a second of sound would be.
        EXPECT_GT(*decoded, 1000u) << e.path();
        ++seen;
    }
    EXPECT_GT(seen, 0);
}

}  // namespace
