#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace NxSdk {

// How much memory a clip takes once decoded for the mixer (44.1 kHz, 16-bit stereo), read from
// its WAV or Ogg Vorbis header before it is decoded: a small, well compressed clip can stand for
// hours of sound, and a sound effect is decoded whole.
class NxAudioClipBudget {
public:
    static constexpr std::uint64_t MAX_DECODED_BYTES = std::uint64_t{32} << 20;  // about three minutes
    static constexpr std::uint64_t MIXER_RATE = 44100;
    static constexpr std::uint64_t MIXER_FRAME_BYTES = 4;

    NxAudioClipBudget() = delete;

    // Decoded bytes of a WAV (PCM) or Ogg Vorbis clip; nullopt for other or broken headers.
    static std::optional<std::uint64_t> DecodedBytes(std::string_view bytes);
    // The clip decodes within MAX_DECODED_BYTES (unknown formats do not).
    static bool Fits(std::string_view bytes) {
        auto n = DecodedBytes(bytes);
        return n && *n <= MAX_DECODED_BYTES;
    }
};

}  // namespace NxSdk
