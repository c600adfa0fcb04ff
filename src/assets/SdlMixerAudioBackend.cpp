/*
 * Plays sound clips on mixer channels and one piece of music through SDL_mixer. A sound goes
 * through ChunkFor, which decodes it once and caches the chunk, and then takes a free channel
 * whose number is the voice. Music is set first and started separately, and it is streamed from
 * bytes held in musicData_. Without an open device, open_ stays false and each playback call does
 * nothing.
 */
#include "assets/SdlMixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "assets/NxAudioClipBudget.h"
#include "runtime/Log.h"

namespace NxSdk {

SdlMixerAudioBackend::SdlMixerAudioBackend(int voices) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        vx::LogWarning("audio", std::string("no audio: ") + SDL_GetError());
        return;
    }
    subsystem_ = true;
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        // subsystem_ stays true on this path, so the destructor still shuts down the audio
        // subsystem.
        vx::LogWarning("audio", std::string("no audio device, the game stays silent: ") + Mix_GetError());
        return;
    }
    open_ = true;
    Mix_AllocateChannels(std::max(1, voices));
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    if (open_) {
        // Channels stop first, because they may still be reading the chunks freed below.
        Mix_HaltChannel(-1);
        FreeMusic();
        for (auto& [key, c] : chunks_)
            Mix_FreeChunk(c.chunk);
        chunks_.clear();
        Mix_CloseAudio();
    }
    if (subsystem_) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

// The cache key is the address of the clip's bytes, so clips sharing the same data share one
// chunk.
Mix_Chunk* SdlMixerAudioBackend::ChunkFor(const NxAudioClip& clip) {
    if (clip.Empty()) return nullptr;
    const std::string* key = clip.data.get();
    auto it = chunks_.find(key);
    if (it != chunks_.end()) {
        if (!it->second.data.expired()) return it->second.chunk;
        // The bytes this chunk came from are gone; the address now belongs to other bytes.
        Mix_FreeChunk(it->second.chunk);
        chunks_.erase(it);
    }
    // A chunk is decoded whole: its size is checked from the header first.
    if (!NxAudioClipBudget::Fits(*clip.data)) {
        vx::LogWarning("audio", "clip " + clip.name + " is not a WAV or Ogg Vorbis clip within its budget");
        return nullptr;
    }
    // The argument 1 makes the mixer close rw, even when loading fails.
    SDL_RWops* rw = SDL_RWFromConstMem(clip.data->data(), static_cast<int>(clip.data->size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
        vx::LogWarning("audio", "clip " + clip.name + " does not decode: " + Mix_GetError());
        return nullptr;
    }
    // Only a weak reference is stored, so the cache does not keep the clip's bytes alive.
    chunks_[key] = {clip.data, chunk};
    return chunk;
}

int SdlMixerAudioBackend::PlaySound(const NxAudioClip& clip, bool loop) {
    if (!open_) return -1;
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return -1;
    // Here 0 repeats means play once. The result is -1 when no channel is free.
    return Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
}

bool SdlMixerAudioBackend::IsVoicePlaying(int voice) const {
    return open_ && voice >= 0 && Mix_Playing(voice) != 0;
}

void SdlMixerAudioBackend::StopVoice(int voice) {
    // The mixer reads -1 as all channels, so a failed PlaySound result must not get through.
    if (open_ && voice >= 0) Mix_HaltChannel(voice);
}

void SdlMixerAudioBackend::FreeMusic() {
    if (music_) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }
    // Released last, since the music reads these bytes until it is freed.
    musicData_.reset();
}

void SdlMixerAudioBackend::SetMusic(const NxAudioClip* clip) {
    if (!open_) return;
    // Setting the same bytes again lets the current music play on without a restart.
    if (clip && musicData_ && clip->data == musicData_) return;
    FreeMusic();
    if (!clip || clip->Empty()) return;
    SDL_RWops* rw = SDL_RWFromConstMem(clip->data->data(), static_cast<int>(clip->data->size()));
    music_ = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
    if (!music_) {
        vx::LogWarning("audio", "music " + clip->name + " does not decode: " + Mix_GetError());
        return;
    }
    musicData_ = clip->data;
}

void SdlMixerAudioBackend::PlayMusic(bool loop) {
    // Unlike for channels, the count here is the number of plays, so 1 means once.
    if (open_ && music_) Mix_PlayMusic(music_, loop ? -1 : 1);
}

void SdlMixerAudioBackend::StopMusic() {
    if (open_) Mix_HaltMusic();
}

void SdlMixerAudioBackend::SetMusicVolume(float volume) {
    // Scales to the mixer's 0 to 128 range: 0.5 gives 64.
    if (open_)
        Mix_VolumeMusic(static_cast<int>(std::lround(std::clamp(volume, 0.0F, 1.0F) * MIX_MAX_VOLUME)));
}

bool SdlMixerAudioBackend::IsMusicPlaying() const {
    return open_ && Mix_PlayingMusic() != 0;
}

}  // namespace NxSdk
