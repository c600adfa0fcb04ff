#pragma once

#include <map>
#include <memory>
#include <string>

#include "assets/NxAudioBackend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace NxSdk {

// NxAudioBackend on SDL2_mixer: WAV or OGG clips decoded from memory into chunks (cached per clip
// bytes while the clip lives), `voices` mixing channels, one music stream. When the audio device
// cannot be opened (none present, SDL_AUDIODRIVER says so) it logs once and stays silent.
// Owns the device, the chunks and the music; frees them before closing the device.
class SdlMixerAudioBackend final : public NxAudioBackend {
public:
    explicit SdlMixerAudioBackend(int voices = 16);
    ~SdlMixerAudioBackend() override;
    SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
    SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

    bool Available() const { return open_; }

    int PlaySound(const NxAudioClip& clip, bool loop) override;
    bool IsVoicePlaying(int voice) const override;
    void StopVoice(int voice) override;
    void SetMusic(const NxAudioClip* clip) override;
    void PlayMusic(bool loop) override;
    void StopMusic() override;
    void SetMusicVolume(float volume) override;
    bool IsMusicPlaying() const override;

private:
    Mix_Chunk* ChunkFor(const NxAudioClip& clip);
    void FreeMusic();

    struct Cached {
        std::weak_ptr<const std::string> data;
        Mix_Chunk* chunk = nullptr;
    };
    bool open_ = false;
    bool subsystem_ = false;
    std::map<const std::string*, Cached> chunks_;
    Mix_Music* music_ = nullptr;
    std::shared_ptr<const std::string> musicData_;  // SDL_mixer streams from it while it plays
};

}  // namespace NxSdk
