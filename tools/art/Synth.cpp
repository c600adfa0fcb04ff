/*
 * Builds short sound effects and music tracks out of sines and random noise, as mono float
 * samples, and packs samples as WAV or Ogg Vorbis. Small generators each return one sound; Mix
 * adds it into a growing buffer at a sample offset, Reverb adds room, and Normalize sets the level
 * last, because mixing and reverb both change the peak. Effect and Music choose a recipe by name
 * and return an empty buffer for a name they don't know. One random generator is passed by
 * reference through a recipe, so reordering its calls changes the noise that later sounds get.
 */
#include "Synth.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

namespace vexaquz::art {

namespace {

constexpr float PI = 3.14159265358979F;
constexpr float SR = static_cast<float>(SAMPLE_RATE);

int Len(float seconds) {
    return static_cast<int>(seconds * SR);
}

// Frequency of a note on the major pentatonic of D (the scale of the game's music), degree 0 = D4,
// counting five steps per octave.
float Penta(int degree) {
    static const int semis[5] = {0, 2, 4, 7, 9};
    // Rounds down for negative degrees too, which plain integer division would not, and so keeps
    // step within 0..4. Degree 7 is octave 1, step 2, 16 semitones up, about 740 Hz; degree -1 is
    // octave -1, step 4, 3 semitones down, about 247 Hz.
    int octave = degree >= 0 ? degree / 5 : -((-degree + 4) / 5);
    int step = degree - octave * 5;
    float semitone = static_cast<float>(octave * 12 + semis[step]);
    return 293.66F * std::pow(2.0F, semitone / 12.0F);
}

void Mix(Samples& out, const Samples& in, int at, float gain = 1) {
    // A negative offset drops the whole sound, not just the part before the start. Otherwise out
    // grows to fit, so callers need not size it first.
    if (at < 0) return;
    if (out.size() < in.size() + static_cast<size_t>(at)) out.resize(in.size() + at, 0);
    for (size_t i = 0; i < in.size(); ++i)
        out[i + at] += in[i] * gain;
}

// A plucked string: a noise burst in a delay line averaged each pass, bright and decaying. The
// string runs at four times the output rate so that the whole-sample delay stays in tune on high
// notes (a few cents off at most), then is averaged down; its end fades so a cut never clicks.
Samples Pluck(float freq, float seconds, std::mt19937& rng, float brightness = 0.5F, float decay = 0.996F) {
    constexpr int OVER = 4;
    const float rate = SR * OVER;
    // The line holds one cycle of the note, so its length sets the pitch; freq must be above zero.
    // At least two slots are kept so that a slot and its neighbour differ.
    const int period = std::max(2, static_cast<int>(std::lround(rate / freq)));
    std::uniform_real_distribution<float> noise(-1, 1);
    std::vector<float> line(period);
    // A softened burst sounds like a fingertip, not a pick.
    float prev = 0;
    // The smoothing factor of a one-pole low-pass: brightness 0.5 gives 0.6 / 4 = 0.15, and a
    // higher brightness lets more of the raw noise through. Smoothing lowers the level, hence the
    // rescaling to a peak of 1 below.
    const float soft = (0.3F + 0.6F * brightness) / OVER;
    for (auto& v : line) {
        prev = prev + (noise(rng) - prev) * soft;
        v = prev;
    }
    float peak = 0;
    for (float v : line)
        peak = std::max(peak, std::fabs(v));
    if (peak > 0)
        for (float& v : line)
            v /= peak;
    // The loss per pass is the per-pass decay spread over the oversampled steps.
    const float step = std::pow(decay, 1.0F / OVER);
    Samples out(Len(seconds));
    size_t idx = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        float acc = 0;
        for (int k = 0; k < OVER; ++k) {
            const size_t next = (idx + 1) % line.size();
            const float v = line[idx];
            acc += v;
            // Blending in the neighbour wears down high harmonics faster than low ones, which is
            // what makes it sound like a string. A slot is rewritten once per trip round the line,
            // so short lines, that is high notes, die away sooner for the same decay.
            line[idx] = step * (0.75F * v + 0.25F * line[next]);
            idx = next;
        }
        out[i] = acc / OVER;
    }
    // A short attack keeps the start from clicking, a short release the end.
    const int attack = std::min<int>(40, static_cast<int>(out.size()));
    for (int i = 0; i < attack; ++i)
        out[i] *= static_cast<float>(i) / 40.0F;
    const int release = std::min<int>(Len(0.04F), static_cast<int>(out.size()));
    for (int i = 0; i < release; ++i)
        out[out.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(release);
    return out;
}

// A bell: a few partials with their own decays.
Samples Bell(float freq, float seconds, float decay = 3.0F) {
    static const float ratios[] = {1.0F, 2.0F, 2.76F, 4.07F};
    static const float gains[] = {1.0F, 0.45F, 0.25F, 0.12F};
    Samples out(Len(seconds));
    for (size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / SR;
        float v = 0;
        // Higher partials fade faster: with decay 3 the four rates are 3, 4.8, 6.6 and 8.4 per
        // second, so the ring starts bright and ends close to a plain sine. The gains sum to 1.82,
        // which the later 0.5 brings to 0.91 at most.
        for (int p = 0; p < 4; ++p)
            v += gains[p] * std::sin(2 * PI * freq * ratios[p] * t) * std::exp(-t * decay * (1 + p * 0.6F));
        float attack = std::min(1.0F, t / 0.004F);
        out[i] = v * attack * 0.5F;
    }
    return out;
}

// One-pole filtered noise with a resonance: wood knocks and slides.
Samples Knock(float freq, float seconds, float noiseAmount, float decay, std::mt19937& rng) {
    std::uniform_real_distribution<float> noise(-1, 1);
    Samples out(Len(seconds));
    float lp = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / SR;
        lp += (noise(rng) - lp) * 0.35F;
        float env = std::exp(-t * decay);
        // The pitch comes from this separate sine, not from the filtered noise. It decays at 0.8
        // of the noise's rate and so outlasts it; noiseAmount 0 leaves the sine alone, though the
        // noise is still drawn from rng.
        float tone = std::sin(2 * PI * freq * t) * std::exp(-t * decay * 0.8F);
        float attack = std::min(1.0F, t / 0.0015F);
        out[i] = (tone * (1 - noiseAmount) + lp * noiseAmount * env) * attack;
    }
    return out;
}

Samples Slide(float seconds, std::mt19937& rng) {
    std::uniform_real_distribution<float> noise(-1, 1);
    Samples out(Len(seconds));
    float lp = 0, lp2 = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / seconds / SR;
        lp += (noise(rng) - lp) * 0.12F;
        lp2 += (lp - lp2) * 0.2F;
        // t runs from 0 to 1 over the whole sound, so this squared sine swells from silence to the
        // middle and back, and no separate attack or release is needed.
        float env = std::sin(PI * t) * std::sin(PI * t);
        out[i] = lp2 * env * 2.2F;
    }
    return out;
}

// Low gong with a slow beating pair of partials.
Samples Gong(float freq, float seconds) {
    Samples out(Len(seconds));
    for (size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / SR;
        // The second partial is 0.7% sharp of the first, which makes the loudness throb: at 196 Hz
        // they differ by 1.37 Hz, about one beat every 0.73 s.
        float v = std::sin(2 * PI * freq * t) + 0.6F * std::sin(2 * PI * freq * 1.007F * t) +
                  0.35F * std::sin(2 * PI * freq * 2.41F * t) * std::exp(-t * 3) +
                  0.2F * std::sin(2 * PI * freq * 3.9F * t) * std::exp(-t * 6);
        float attack = std::min(1.0F, t / 0.01F);
        out[i] = v * attack * std::exp(-t * 2.2F) * 0.35F;
    }
    return out;
}

Samples Drum(float freq, float seconds, std::mt19937& rng) {
    std::uniform_real_distribution<float> noise(-1, 1);
    Samples out(Len(seconds));
    float phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / SR;
        float f = freq * (1 + 1.5F * std::exp(-t * 30));
        // The frequency falls from 2.5 times freq towards freq, so the phase is summed sample by
        // sample; sin(2 * PI * f * t) with a moving f would give the wrong pitch. A drum at 80 Hz
        // starts at 200 Hz.
        phase += 2 * PI * f / SR;
        out[i] = (std::sin(phase) * std::exp(-t * 9) + noise(rng) * 0.15F * std::exp(-t * 40)) * 0.9F;
    }
    return out;
}

// A warm pad: detuned sines with a slow swell, for the music's ground.
Samples Pad(float freq, float seconds) {
    Samples out(Len(seconds));
    for (size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / SR;
        // Rises over the first 0.8 s and falls over the last 0.8 s. Below 1.6 s the two ramps
        // overlap and full level is not reached: a 1.4 s pad peaks near 0.77.
        float env = std::min(1.0F, t / 0.8F) * std::min(1.0F, (seconds - t) / 0.8F);
        float v = std::sin(2 * PI * freq * t) + 0.5F * std::sin(2 * PI * freq * 1.003F * t) +
                  0.25F * std::sin(2 * PI * freq * 2.0F * t) + 0.15F * std::sin(2 * PI * freq * 1.5F * t);
        out[i] = v * env * 0.12F;
    }
    return out;
}

// Schroeder reverb: four combs and two all-passes; mixes a little room into the sound.
void Reverb(Samples& s, float wet, float tailSeconds = 0.6F) {
    const size_t dry = s.size();
    s.resize(dry + Len(tailSeconds), 0);
    const int combs[4] = {1116, 1188, 1277, 1356};
    Samples acc(s.size(), 0);
    for (int c : combs) {
        // The delays are given in samples at 44100 Hz and scaled here, so the echo times stay the
        // same at another sample rate: 1116 is about 25 ms.
        int d = c * SAMPLE_RATE / 44100;
        std::vector<float> buf(d, 0);
        float store = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            float y = buf[i % d];
            // A low-pass inside the feedback loop, so the echoes grow duller as they repeat. The
            // 0.78 below must stay under 1 or the tail would build up instead of dying out.
            store = y * 0.8F + store * 0.2F;
            buf[i % d] = s[i] + store * 0.78F;
            acc[i] += y * 0.25F;
        }
    }
    for (int a : {556, 441}) {
        int d = a * SAMPLE_RATE / 44100;
        std::vector<float> buf(d, 0);
        for (size_t i = 0; i < acc.size(); ++i) {
            float b = buf[i % d];
            // The two all-pass stages run one after the other, in place on acc, and thicken the
            // summed comb echoes.
            float y = -acc[i] + b;
            buf[i % d] = acc[i] + b * 0.5F;
            acc[i] = y;
        }
    }
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = s[i] * (1 - wet * 0.5F) + acc[i] * wet;
}

void Normalize(Samples& s, float peak) {
    float m = 0;
    for (float v : s)
        m = std::max(m, std::fabs(v));
    // Silence, or an empty buffer, has no peak to scale by and is left as it is.
    if (m <= 0) return;
    for (float& v : s)
        v *= peak / m;
    // Fade the last milliseconds so a cut tail never clicks.
    const int fade = std::min<int>(static_cast<int>(s.size()), Len(0.01F));
    for (int i = 0; i < fade; ++i)
        s[s.size() - 1 - i] *= static_cast<float>(i) / fade;
}

Samples Arpeggio(const std::vector<int>& degrees, float step, float ring, bool bells, std::mt19937& rng) {
    Samples out;
    for (size_t i = 0; i < degrees.size(); ++i) {
        Samples n = bells ? Bell(Penta(degrees[i]) * 2, ring) : Pluck(Penta(degrees[i]), ring, rng, 0.7F);
        // Notes start step seconds apart but last ring seconds, so they overlap: six notes at
        // 0.085 s with a ring of 0.7 s fill 5 * 0.085 + 0.7 = 1.125 s.
        Mix(out, n, Len(step * static_cast<float>(i)));
    }
    return out;
}

// A looping piece: a melody of plucks over a pad, optionally with a drum pattern. `bars` of four
// beats; the melody is a list of (beat, degree, length-in-beats); -100 rests.
struct Note {
    float beat;
    int degree;
    float beats;
};

Samples Piece(float bpm, int bars, const std::vector<Note>& melody, const std::vector<int>& roots, bool drums,
              bool doubleTime, uint32_t seed) {
    // Plucks, drums and knocks draw from this one generator in the order they are made. Adding a
    // note or moving a layer therefore changes the noise in what follows, even with the same seed.
    std::mt19937 rng(seed);
    const float beat = 60.0F / bpm;
    const float total = beat * 4 * static_cast<float>(bars);
    Samples out(Len(total), 0);
    // Pad chords per bar on the roots, an octave below.
    for (int bar = 0; bar < bars; ++bar) {
        // The roots repeat when there are more bars than roots; the list must not be empty.
        int root = roots[bar % roots.size()];
        for (int d : {root, root + 2, root + 4}) {
            Samples p = Pad(Penta(d - 5), beat * 4 + 0.8F);
            // Later bars start 0.4 s early, and the pads are 0.8 s longer than a bar. From the
            // second bar on, one pad's 0.8 s fall thus lines up with the next one's 0.8 s rise,
            // and the ground keeps an even level.
            Mix(out, p, Len(beat * 4 * static_cast<float>(bar)) - (bar ? Len(0.4F) : 0), 0.9F);
        }
        // A low pluck on each bar's first beat, and on the third.
        Mix(out, Pluck(Penta(root - 10), beat * 3, rng, 0.3F, 0.998F),
            Len(beat * 4 * static_cast<float>(bar)), 0.55F);
        Mix(out, Pluck(Penta(root - 5), beat * 2, rng, 0.3F, 0.997F),
            Len(beat * (4 * static_cast<float>(bar) + 2)), 0.35F);
    }
    for (const Note& n : melody) {
        if (n.degree == -100) continue;
        // The string rings 0.6 s past its written length so that neighbouring notes run together:
        // half a beat at 104 bpm is 0.29 s but sounds for 0.89 s.
        Samples p = Pluck(Penta(n.degree), std::max(0.4F, n.beats * beat + 0.6F), rng, 0.65F, 0.9965F);
        Mix(out, p, Len(n.beat * beat), 0.8F);
        // A soft octave shimmer on long notes, as a guzheng player would add.
        if (n.beats >= 2)
            Mix(out, Bell(Penta(n.degree) * 2, n.beats * beat, 2.5F), Len(n.beat * beat), 0.12F);
    }
    if (drums) {
        const int beatsTotal = bars * 4;
        for (int b = 0; b < beatsTotal; ++b) {
            // The first beat of a bar gets a lower and louder drum than the other three.
            Mix(out, Drum(b % 4 == 0 ? 70.0F : 95.0F, 0.35F, rng), Len(beat * static_cast<float>(b)),
                b % 4 == 0 ? 0.7F : 0.4F);
            // Adds a light knock halfway between beats; without drums this flag has no effect.
            if (doubleTime)
                Mix(out, Knock(1400, 0.06F, 0.6F, 60, rng), Len(beat * (static_cast<float>(b) + 0.5F)),
                    0.18F);
        }
    }
    // The mix still holds notes ringing past the last bar, so the reverb hears them before the
    // resize below cuts back to whole bars. A tail of 0 adds no length.
    Reverb(out, 0.28F, 0.0F);
    out.resize(Len(total));
    // Crossfade the tail into the head so the loop point is seamless.
    const int xf = Len(0.25F);
    // At i = 0 the head is entirely the first tail sample, and by the end of the quarter second it
    // is almost wholly its own again. The piece must last over half a second, or the tail read
    // here would already be blended.
    for (int i = 0; i < xf; ++i) {
        float a = static_cast<float>(i) / xf;
        out[i] = out[i] * a + out[out.size() - xf + i] * (1 - a);
    }
    // Removes the tail now folded into the head, so a track is 0.25 s shorter than its bars: 32
    // beats at 72 bpm take 26.67 s, and 26.42 s remain.
    out.resize(out.size() - xf);
    Normalize(out, 0.72F);
    return out;
}

std::vector<Note> Melody(const std::vector<std::pair<int, float>>& seq) {
    std::vector<Note> notes;
    float beat = 0;
    for (auto [deg, len] : seq) {
        // Start beats are the running sum of the lengths: {5, 1}, {7, 1}, {8, 2} start at 0, 1 and
        // 2, and the next note at 4.
        notes.push_back({beat, deg, len});
        beat += len;
    }
    return notes;
}

}  // namespace

std::vector<std::string> Synth::EffectNames() {
    return {"buttonclick_1", "tabclick_1", "done",  "level_up", "move_slide", "move_place", "capture",
            "checkmate",     "ready",      "start", "win",      "lose",       "draw"};
}

std::vector<std::string> Synth::MusicNames() {
    return {"background1", "background2", "background3", "battle1", "battle2", "battle3"};
}

Samples Synth::Effect(const std::string& name) {
    // Seeding from the name gives an effect the same noise on repeated calls. The standard leaves
    // std::hash to the library, so another toolchain may give a different seed.
    std::mt19937 rng(static_cast<uint32_t>(std::hash<std::string>{}(name)&0xffffffff));
    Samples s;
    if (name == "buttonclick_1") {
        s = Knock(1900, 0.07F, 0.35F, 70, rng);
        Mix(s, Knock(950, 0.07F, 0.2F, 55, rng), 0, 0.6F);
        Normalize(s, 0.55F);
    } else if (name == "tabclick_1") {
        s = Knock(2600, 0.05F, 0.3F, 90, rng);
        Normalize(s, 0.4F);
    } else if (name == "done") {
        s = Bell(Penta(7) * 2, 0.5F, 5);
        Mix(s, Bell(Penta(9) * 2, 0.6F, 4.5F), Len(0.09F));
        Reverb(s, 0.3F, 0.3F);
        Normalize(s, 0.6F);
    } else if (name == "level_up") {
        s = Arpeggio({5, 6, 7, 8, 9, 10}, 0.085F, 0.7F, true, rng);
        Mix(s, Pluck(Penta(0), 1.0F, rng, 0.6F), 0, 0.5F);
        // 0.51 s is six steps of 0.085 s, so this bell falls one step after the last arpeggio
        // note; change both together.
        Mix(s, Bell(Penta(10) * 2, 0.9F, 2.5F), Len(0.51F), 0.8F);
        Reverb(s, 0.35F, 0.5F);
        Normalize(s, 0.7F);
    } else if (name == "move_slide") {
        s = Slide(0.16F, rng);
        Normalize(s, 0.3F);
    } else if (name == "move_place") {
        s = Knock(620, 0.12F, 0.55F, 38, rng);
        Mix(s, Knock(150, 0.12F, 0.0F, 30, rng), 0, 0.7F);
        Normalize(s, 0.75F);
    } else if (name == "capture") {
        s = Knock(700, 0.12F, 0.6F, 35, rng);
        // The second knock comes 45 ms after the first, together with the low thump on the next
        // line, so the ear gets two separate contacts.
        Mix(s, Knock(820, 0.14F, 0.6F, 30, rng), Len(0.045F), 0.9F);
        Mix(s, Knock(120, 0.2F, 0.0F, 18, rng), Len(0.045F), 0.8F);
        Normalize(s, 0.85F);
    } else if (name == "checkmate") {
        s = Gong(196, 1.2F);
        Mix(s, Knock(400, 0.1F, 0.4F, 40, rng), 0, 0.5F);
        Reverb(s, 0.3F, 0.4F);
        Normalize(s, 0.75F);
    } else if (name == "ready") {
        s = Knock(1100, 0.1F, 0.3F, 45, rng);
        Mix(s, Knock(1100, 0.1F, 0.3F, 45, rng), Len(0.18F));
        Normalize(s, 0.5F);
    } else if (name == "start") {
        s = Drum(80, 0.5F, rng);
        Mix(s, Gong(261.6F, 1.0F), Len(0.02F), 0.8F);
        Reverb(s, 0.3F, 0.4F);
        Normalize(s, 0.75F);
    } else if (name == "win") {
        s = Arpeggio({0, 2, 4, 5, 7, 9, 10}, 0.11F, 0.9F, false, rng);
        // Seven steps of 0.11 s make 0.77 s, so the bell and the gong enter where an eighth note
        // would.
        Mix(s, Bell(Penta(10) * 2, 1.4F, 1.8F), Len(0.77F), 0.7F);
        Mix(s, Gong(146.8F, 1.6F), Len(0.77F), 0.5F);
        Reverb(s, 0.35F, 0.6F);
        Normalize(s, 0.75F);
    } else if (name == "lose") {
        s = Arpeggio({7, 5, 4, 2, 0}, 0.18F, 1.0F, false, rng);
        Mix(s, Pad(Penta(-5), 1.4F), Len(0.3F), 0.8F);
        Reverb(s, 0.35F, 0.6F);
        Normalize(s, 0.6F);
    } else if (name == "draw") {
        s = Arpeggio({4, 4}, 0.25F, 0.8F, false, rng);
        Mix(s, Bell(Penta(4) * 2, 0.8F, 3), Len(0.25F), 0.4F);
        Reverb(s, 0.3F, 0.4F);
        Normalize(s, 0.6F);
    }
    return s;
}

Samples Synth::Music(const std::string& name) {
    if (name == "background1") {
        // The lengths add up to 32 beats, matching the 8 bars passed to Piece. Extra beats would
        // be cut off there, so keep the two in step when editing a tune.
        auto m =
            Melody({{5, 1}, {7, 1}, {8, 2},  {7, 1}, {5, 1}, {4, 2}, {2, 1}, {4, 1}, {5, 1}, {7, 1}, {5, 4},
                    {8, 1}, {9, 1}, {10, 2}, {9, 1}, {8, 1}, {7, 2}, {5, 1}, {7, 1}, {4, 1}, {2, 1}, {0, 4}});
        return Piece(72, 8, m, {0, 3, 1, 0, 0, 3, 4, 0}, false, false, 11);
    }
    if (name == "background2") {
        auto m = Melody({{2, 1.5F},
                         {4, 0.5F},
                         {5, 2},
                         {4, 1},
                         {2, 1},
                         {0, 2},
                         {-1, 1},
                         {0, 1},
                         {2, 2},
                         {4, 2},
                         {5, 1.5F},
                         {7, 0.5F},
                         {8, 2},
                         {7, 1},
                         {5, 1},
                         {4, 2},
                         {2, 1},
                         {4, 1},
                         {0, 4}});
        return Piece(66, 8, m, {0, 1, 3, 0, 4, 3, 1, 0}, false, false, 23);
    }
    if (name == "background3") {
        auto m = Melody({{7, 1}, {5, 1}, {4, 1}, {5, 1}, {7, 2}, {9, 2}, {8, 1}, {7, 1}, {5, 2}, {4, 4},
                         {5, 1}, {4, 1}, {2, 1}, {4, 1}, {5, 2}, {7, 2}, {4, 1}, {2, 1}, {0, 2}, {0, 4}});
        return Piece(76, 8, m, {0, 3, 4, 0, 1, 3, 4, 0}, false, false, 37);
    }
    if (name == "battle1") {
        auto m = Melody({{5, 0.5F}, {5, 0.5F}, {7, 1},    {8, 0.5F}, {7, 0.5F}, {5, 1},    {4, 0.5F},
                         {5, 0.5F}, {7, 1},    {5, 2},    {8, 0.5F}, {8, 0.5F}, {9, 1},    {10, 0.5F},
                         {9, 0.5F}, {8, 1},    {7, 0.5F}, {5, 0.5F}, {4, 1},    {5, 2},    {5, 0.5F},
                         {7, 0.5F}, {8, 1},    {7, 1},    {5, 1},    {4, 0.5F}, {2, 0.5F}, {4, 1},
                         {5, 2},    {8, 0.5F}, {7, 0.5F}, {5, 1},    {4, 1},    {2, 1},    {0, 4}});
        return Piece(104, 8, m, {0, 0, 3, 4, 0, 0, 3, 0}, true, true, 51);
    }
    if (name == "battle2") {
        auto m =
            Melody({{0, 0.5F}, {2, 0.5F}, {4, 0.5F}, {5, 0.5F}, {7, 1},    {5, 1},    {4, 0.5F}, {2, 0.5F},
                    {0, 1},    {-1, 2},   {2, 0.5F}, {4, 0.5F}, {5, 0.5F}, {7, 0.5F}, {8, 1},    {7, 1},
                    {5, 0.5F}, {4, 0.5F}, {2, 1},    {4, 2},    {5, 1},    {7, 1},    {8, 1},    {10, 1},
                    {9, 2},    {7, 2},    {5, 1},    {4, 1},    {2, 1},    {4, 1},    {0, 4}});
        return Piece(112, 8, m, {0, 4, 3, 0, 1, 4, 3, 0}, true, true, 67);
    }
    if (name == "battle3") {
        auto m = Melody({{7, 1},    {7, 0.5F}, {8, 0.5F}, {9, 1}, {7, 1}, {5, 1}, {4, 1}, {5, 2},  {4, 1},
                         {4, 0.5F}, {5, 0.5F}, {7, 1},    {5, 1}, {4, 1}, {2, 1}, {0, 2}, {2, 1},  {4, 1},
                         {5, 1},    {7, 1},    {8, 2},    {7, 2}, {5, 1}, {4, 1}, {2, 1}, {-1, 1}, {0, 4}});
        return Piece(98, 8, m, {0, 3, 0, 4, 0, 3, 4, 0}, true, false, 79);
    }
    return {};
}

std::string EncodeWav(const Samples& samples, int rate) {
    std::string out;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto put16 = [&](uint16_t v) {
        out.push_back(static_cast<char>(v & 0xff));
        out.push_back(static_cast<char>(v >> 8));
    };
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out += "RIFF";
    // Counts the bytes after this field: 4 for "WAVE", 24 for the format chunk and 8 for the data
    // chunk's header make 36, plus the samples. The helpers write the low byte first whatever the
    // host's byte order.
    put32(36 + dataBytes);
    out += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(1);
    put32(static_cast<uint32_t>(rate));
    put32(static_cast<uint32_t>(rate * 2));
    put16(2);
    put16(16);
    out += "data";
    put32(dataBytes);
    for (float v : samples) {
        // Clamping first keeps loud samples from wrapping round in 16 bits. Full scale maps to
        // 32767 and -32767, so -32768 is not used.
        int s = static_cast<int>(std::lround(std::clamp(v, -1.0F, 1.0F) * 32767.0F));
        put16(static_cast<uint16_t>(static_cast<int16_t>(s)));
    }
    return out;
}

std::optional<std::string> EncodeOgg(const Samples& samples, float quality, int rate) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    // Refuses a rate and quality the encoder has no mode for; nothing but vi needs freeing yet.
    if (vorbis_encode_init_vbr(&vi, 1, rate, quality) != 0) {
        vorbis_info_clear(&vi);
        return std::nullopt;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "vexaquz-art");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 20240101);  // fixed serial: the same input gives the same bytes

    std::string out;
    auto writePage = [&](const ogg_page& og) {
        out.append(reinterpret_cast<const char*>(og.header), static_cast<size_t>(og.header_len));
        out.append(reinterpret_cast<const char*>(og.body), static_cast<size_t>(og.body_len));
    };
    ogg_packet header, headerComm, headerCode;
    vorbis_analysis_headerout(&vd, &vc, &header, &headerComm, &headerCode);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &headerComm);
    ogg_stream_packetin(&os, &headerCode);
    ogg_page og;
    // Flushing forces the three headers out at once, because Vorbis audio has to begin on a fresh
    // page.
    while (ogg_stream_flush(&os, &og) != 0)
        writePage(og);

    const size_t chunk = 1024;
    size_t pos = 0;
    bool eos = false;
    while (!eos) {
        size_t n = std::min(chunk, samples.size() - pos);
        if (n == 0) {
            // Zero samples tells the encoder that the input is over; it then releases its
            // remaining blocks and marks the last packet as the end. Empty input comes straight
            // here.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i)
                buffer[0][i] = std::clamp(samples[pos + i], -1.0F, 1.0F);
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            pos += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            // No packet is passed because the bitrate manager takes the block and hands out
            // finished packets in the loop below.
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og) != 0) {
                    writePage(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        // Ends the loop even if no end-marked page came out above, after writing whatever the
        // stream still holds.
        if (n == 0 && !eos) {
            while (ogg_stream_flush(&os, &og) != 0)
                writePage(og);
            eos = true;
        }
    }
    // The block and the analysis state refer to vi, so vi is cleared last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

}  // namespace vexaquz::art
