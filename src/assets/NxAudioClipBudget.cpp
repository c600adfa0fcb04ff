/*
 * Estimates a clip's decoded size from its headers alone, without decoding any sound. DecodedBytes
 * tells the container by its first bytes, Wav or Vorbis finds the frame count and sample rate, and
 * MixerBytes converts these to bytes at the mixer's rate.
 */
#include "assets/NxAudioClipBudget.h"

#include <algorithm>

namespace NxSdk {

namespace {

// Reads n bytes, lowest first: 44 AC 00 00 (hex) gives 44100. The caller must have checked that
// they lie inside s.
std::uint64_t Little(std::string_view s, std::size_t at, int n) {
    std::uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
    return v;
}

// Frames at `rate` resampled to the mixer's rate, as bytes; saturates instead of wrapping.
std::optional<std::uint64_t> MixerBytes(std::uint64_t frames, std::uint64_t rate) {
    if (rate == 0) return std::nullopt;
    constexpr std::uint64_t CAP = std::uint64_t{1} << 62;
    // Checked before multiplying, so the product cannot wrap to a small size that would pass Fits.
    if (frames > CAP / NxAudioClipBudget::MIXER_RATE) return CAP;
    // The extra frame covers the division's rounding down: 22050 frames at 22050 Hz give 44101
    // frames, or 176404 bytes.
    const std::uint64_t out = frames * NxAudioClipBudget::MIXER_RATE / rate + 1;
    return out > CAP / NxAudioClipBudget::MIXER_FRAME_BYTES ? CAP
                                                            : out * NxAudioClipBudget::MIXER_FRAME_BYTES;
}

std::optional<std::uint64_t> Wav(std::string_view s) {
    std::uint64_t channels = 0, rate = 0, bits = 0;
    // Chunks start after the 12-byte RIFF header, each with a 4-byte id and a 4-byte size.
    for (std::size_t at = 12; at + 8 <= s.size();) {
        const std::string_view id = s.substr(at, 4);
        const std::uint64_t size = Little(s, at + 4, 4);
        const std::size_t body = at + 8;
        if (id == "fmt " && body + 16 <= s.size()) {
            channels = Little(s, body + 2, 2);
            rate = Little(s, body + 4, 4);
            bits = Little(s, body + 14, 2);
        } else if (id == "data") {
            // The format chunk has to come before the data, as the frame size depends on it.
            if (channels == 0 || bits == 0) return std::nullopt;
            // What is there, whatever the header claims.
            const std::uint64_t present = std::min<std::uint64_t>(size, s.size() - body);
            // Sample bits round up to whole bytes: 16-bit stereo takes 2 * 2 = 4 bytes a frame.
            return MixerBytes(present / (channels * ((bits + 7) / 8)), rate);
        }
        if (size > s.size()) return std::nullopt;
        // Chunks are padded to an even length: a size of 5 advances by 6.
        at = body + static_cast<std::size_t>(size) + (size & 1);
    }
    return std::nullopt;
}

std::optional<std::uint64_t> Vorbis(std::string_view s) {
    // The identification header opens the first page: "\x01vorbis", version, channels, rate.
    const std::size_t id = s.find("\x01vorbis");
    if (id == std::string_view::npos || id + 16 > s.size()) return std::nullopt;
    // The rate follows 7 marker bytes, 4 of version and 1 of channels.
    const std::uint64_t rate = Little(s, id + 12, 4);
    // The last page's granule position is the number of frames.
    const std::size_t last = s.rfind("OggS");
    if (last == std::string_view::npos || last + 14 > s.size()) return std::nullopt;
    return MixerBytes(Little(s, last + 6, 8), rate);
}

}  // namespace

std::optional<std::uint64_t> NxAudioClipBudget::DecodedBytes(std::string_view bytes) {
    if (bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WAVE") return Wav(bytes);
    if (bytes.substr(0, 4) == "OggS") return Vorbis(bytes);
    return std::nullopt;
}

}  // namespace NxSdk
