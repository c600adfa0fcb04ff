#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vexaquz::art {

// Mono sample buffer at SAMPLE_RATE, values nominally in -1..1.
using Samples = std::vector<float>;
inline constexpr int SAMPLE_RATE = 22050;

// The game's sound effects and music, synthesised: plucked strings (Karplus-Strong) and bells on
// a pentatonic scale, wooden knocks from filtered noise, a soft room reverb. Deterministic: the
// same name always gives the same samples.
class Synth {
public:
    // Effects: buttonclick_1, tabclick_1, done, level_up, move_slide, move_place, capture,
    // checkmate, ready, start, win, lose, draw. Empty for an unknown name.
    static Samples Effect(const std::string& name);
    // Music loops: background1..3, battle1..3. Empty for an unknown name.
    static Samples Music(const std::string& name);
    static std::vector<std::string> EffectNames();
    static std::vector<std::string> MusicNames();
};

// 16-bit PCM WAV file bytes.
std::string EncodeWav(const Samples& samples, int rate = SAMPLE_RATE);
// Ogg Vorbis file bytes (variable bit rate, quality 0..1); nullopt when the encoder fails.
std::optional<std::string> EncodeOgg(const Samples& samples, float quality = 0.35F, int rate = SAMPLE_RATE);

}  // namespace vexaquz::art
