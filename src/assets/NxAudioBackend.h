#pragma once

#include "assets/NxAudioClip.h"

namespace NxSdk {

// What the audio controller needs from an audio device: voices for sound effects and one music
// stream with a volume. SdlMixerAudioBackend plays through SDL2_mixer; with no device it plays
// nothing and reports nothing playing. Tests use a scripted stand-in.
class NxAudioBackend {
public:
    virtual ~NxAudioBackend() = default;

    // Starts a clip on a free voice; the voice id, or -1 when it cannot play.
    virtual int PlaySound(const NxAudioClip& clip, bool loop) = 0;
    virtual bool IsVoicePlaying(int voice) const = 0;
    virtual void StopVoice(int voice) = 0;

    // Loads the music clip (null: none); it starts with PlayMusic.
    virtual void SetMusic(const NxAudioClip* clip) = 0;
    virtual void PlayMusic(bool loop) = 0;
    virtual void StopMusic() = 0;
    // 0..1.
    virtual void SetMusicVolume(float volume) = 0;
    virtual bool IsMusicPlaying() const = 0;
};

}  // namespace NxSdk
