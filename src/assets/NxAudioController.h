#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "assets/NxAudioBackend.h"
#include "assets/NxAudioClip.h"
#include "runtime/Lifetime.h"
#include "runtime/Scheduler.h"

namespace vx {
class Tweens;
}

namespace NxSdk {

class NxAudioController;

// A pooled sound player: the voice it plays on and whether it is lent out.
struct NxAudioItem {
    NxAudioClipPtr clip;
    int voice = -1;
    bool isPlay = false;
    bool isUsing = false;
    NxAudioController* poolManager = nullptr;
};

// Plays one music track with a 1-second fade-out and fade-in between tracks, and short sound
// effects on pooled players; each switchable by the player's settings.
// Stores the clips placed by the wiring (`audios`), the clips loaded from the resource folder
// (`audioCaches`, kept for the run), the pool of players (it only grows; a player whose voice has
// stopped is handed back on the next frame), and the music player's state (clip, volume, playing).
// Fades are value tweens on game time owned by the controller. Main thread only; not copyable.
class NxAudioController {
public:
    static constexpr const char* PATH = "Sounds/";
    static constexpr double FADE_SECONDS = 1.0;

    struct Deps {
        NxAudioBackend& backend;
        vx::Scheduler& scheduler;
        vx::Tweens& tweens;
        std::filesystem::path resourceRoot;  // "Sounds/<name>.wav|.ogg" are found under it
    };

    explicit NxAudioController(Deps deps);
    ~NxAudioController();
    NxAudioController(const NxAudioController&) = delete;
    NxAudioController& operator=(const NxAudioController&) = delete;

    // The first controller made and still alive; null when none.
    static NxAudioController* Instance();

    // Sound effects: the player it plays on, or null (sound off, clip missing, no voice).
    NxAudioItem* PlaySound(std::string_view soundName);
    NxAudioItem* PlaySound(const NxAudioClipPtr& audio, bool isLoop = false);

    void PlayMusic(std::string_view musicName);
    void PlayMusic(NxAudioClipPtr musicClip);
    void StopMusic(std::function<void()> onStopDone = {});
    void StartMusic();
    void PlayMusicLast();

    NxAudioClipPtr GetAudioByName(std::string_view name);
    void ClearAudioCache() { audioCaches.clear(); }

    // The player's settings; switching does not start or stop anything by itself.
    void SetSoundOn(bool on) { isSoundOn = on; }
    void SetMusicOn(bool on) { isMusicOn = on; }

    // The music player, as the tests and the settings see it.
    const NxAudioClipPtr& MusicClip() const { return musicClip_; }
    float MusicVolume() const { return musicVolume_; }
    bool MusicPlaying() const { return musicPlaying_; }
    size_t PoolSize() const { return pool_.size(); }
    size_t PlayersInUse() const;

    std::vector<NxAudioClipPtr> audios;
    std::vector<NxAudioClipPtr> audioCaches;
    NxAudioClipPtr musicClipDefault;
    NxAudioClipPtr lastMusicClip;
    bool isSoundOn = true;
    bool isMusicOn = true;

private:
    NxAudioItem& Borrow();
    void GiveBack(NxAudioItem& item);
    void Update();
    void CancelFades();
    void SetVolume(float v);
    void SetClip(NxAudioClipPtr clip);
    NxAudioClipPtr LoadResource(std::string_view name) const;

    NxAudioBackend& backend_;
    vx::Scheduler& scheduler_;
    vx::Tweens& tweens_;
    std::filesystem::path resourceRoot_;
    std::vector<std::unique_ptr<NxAudioItem>> pool_;
    NxAudioClipPtr musicClip_;
    float musicVolume_ = 0;
    bool musicPlaying_ = false;
    bool fadingOut_ = false;  // a stop's fade is running; the music ends with it
    std::unique_ptr<vx::Lifetime> fades_ = std::make_unique<vx::Lifetime>();
    vx::Lifetime life_;
};

}  // namespace NxSdk
