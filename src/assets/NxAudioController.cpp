/*
 * Runs the music track and the pooled sound effects over one audio back end. A sound borrows a
 * player, which Update gives back once its voice has stopped. A change of music fades the current
 * clip out, and the end of that fade swaps the clip and starts the fade-in. All fades belong to
 * the lifetime in fades_, so replacing it cancels them together with whatever was to follow them.
 */
#include "assets/NxAudioController.h"

#include <algorithm>

#include "runtime/FileIo.h"
#include "runtime/Log.h"
#include "runtime/Tweens.h"

namespace NxSdk {

namespace {
NxAudioController* g_instance = nullptr;
constexpr size_t MAX_CLIP_BYTES = size_t{32} << 20;
}  // namespace

NxAudioController::NxAudioController(Deps deps)
    : backend_(deps.backend),
      scheduler_(deps.scheduler),
      tweens_(deps.tweens),
      resourceRoot_(std::move(deps.resourceRoot)) {
    if (!g_instance)
        g_instance = this;
    else
        vx::LogWarning("audio", "a second audio controller stays unregistered");
    // life_ is the last member declared, so it is destroyed before the pool that Update walks.
    scheduler_.EachFrame(life_, [this](const vx::FrameTime&) { Update(); });
}

NxAudioController::~NxAudioController() {
    if (g_instance == this) g_instance = nullptr;
    // The fades' callbacks capture this, so they are dropped before the rest is torn down.
    tweens_.KillOwner(*fades_);
    for (auto& item : pool_)
        if (item->isPlay) backend_.StopVoice(item->voice);
    backend_.StopMusic();
    backend_.SetMusic(nullptr);
}

NxAudioController* NxAudioController::Instance() {
    return g_instance;
}

size_t NxAudioController::PlayersInUse() const {
    return static_cast<size_t>(std::count_if(pool_.begin(), pool_.end(), [](auto& i) { return i->isUsing; }));
}

// Players are held by pointer, so an item's address stays the same when the pool grows. A player
// is reused after its sound ends, so a kept pointer may later stand for another sound.
NxAudioItem& NxAudioController::Borrow() {
    for (auto& item : pool_)
        if (!item->isUsing) {
            item->isUsing = true;
            return *item;
        }
    pool_.push_back(std::make_unique<NxAudioItem>());
    NxAudioItem& item = *pool_.back();
    item.poolManager = this;
    item.isUsing = true;
    return item;
}

void NxAudioController::GiveBack(NxAudioItem& item) {
    item.clip.reset();
    item.voice = -1;
    item.isPlay = false;
    item.isUsing = false;
}

void NxAudioController::Update() {
    for (auto& item : pool_)
        if (item->isPlay && !backend_.IsVoicePlaying(item->voice)) GiveBack(*item);
}

NxAudioItem* NxAudioController::PlaySound(std::string_view soundName) {
    // Checked here as well, so that a switched-off sound does not cause a file to be loaded.
    if (!isSoundOn) return nullptr;
    return PlaySound(GetAudioByName(soundName), false);
}

NxAudioItem* NxAudioController::PlaySound(const NxAudioClipPtr& audio, bool isLoop) {
    if (!isSoundOn || !audio || audio->Empty()) return nullptr;
    NxAudioItem& item = Borrow();
    item.clip = audio;
    item.voice = backend_.PlaySound(*audio, isLoop);
    // The player was taken before the voice was known, so a failed start has to return it.
    if (item.voice < 0) {
        GiveBack(item);
        return nullptr;
    }
    item.isPlay = true;
    return &item;
}

NxAudioClipPtr NxAudioController::LoadResource(std::string_view name) const {
    if (name.empty() || name.find('/') != std::string_view::npos || name.find("..") != std::string_view::npos)
        return nullptr;
    // An .ogg file wins over a .wav file of the same name.
    for (const char* ext : {".ogg", ".wav"}) {
        vx::FileReadResult r = vx::ReadFile(resourceRoot_ / PATH / (std::string(name) + ext), MAX_CLIP_BYTES);
        if (!r) continue;
        auto clip = std::make_shared<NxAudioClip>();
        clip->name = std::string(name);
        clip->data = std::make_shared<const std::string>(std::move(*r.data));
        return clip;
    }
    return nullptr;
}

// Placed clips win over cached ones, and files are tried last. A failed load is not cached, so
// asking again reads the disk again.
NxAudioClipPtr NxAudioController::GetAudioByName(std::string_view name) {
    for (const auto& c : audios)
        if (c && c->name == name) return c;
    for (const auto& c : audioCaches)
        if (c && c->name == name) return c;
    NxAudioClipPtr clip = LoadResource(name);
    if (clip) audioCaches.push_back(clip);
    return clip;
}

void NxAudioController::CancelFades() {
    // Replacing the owner drops every fade (and its completion) at once.
    tweens_.KillOwner(*fades_);
    fades_ = std::make_unique<vx::Lifetime>();
    // The completion that would have cleared this flag is gone with the fade.
    fadingOut_ = false;
}

void NxAudioController::SetVolume(float v) {
    musicVolume_ = std::clamp(v, 0.0F, 1.0F);
    backend_.SetMusicVolume(musicVolume_);
}

// The back end gets a bare pointer; musicClip_ keeps the clip alive for it.
void NxAudioController::SetClip(NxAudioClipPtr clip) {
    musicClip_ = std::move(clip);
    backend_.SetMusic(musicClip_.get());
}

void NxAudioController::PlayMusic(std::string_view musicName) {
    PlayMusic(GetAudioByName(musicName));
}

void NxAudioController::PlayMusic(NxAudioClipPtr musicClip) {
    // An unknown music name arrives here as null and so plays the default clip.
    if (!musicClip) musicClip = musicClipDefault;
    if (!isMusicOn) {
        CancelFades();
        SetClip(std::move(musicClip));
        return;
    }
    if (musicClip_ && musicPlaying_) {
        if (musicClip_ == musicClip && !fadingOut_) return;
        if (musicClip_ != musicClip) {
            CancelFades();
            NxAudioClipPtr playing = musicClip_;
            StopMusic([this, playing, musicClip] {
                // With nothing remembered, going from A to B remembers A. Going back to A then
                // forgets it, while going on from B to C keeps A.
                if (!lastMusicClip)
                    lastMusicClip = playing;
                else if (lastMusicClip == musicClip)
                    lastMusicClip.reset();
                SetClip(musicClip);
                StartMusic();
            });
            return;
        }
    }
    // Nothing is heard (never started, stopped, or set while music was off), or the same clip is
    // fading out: it starts again. Keeping the clip alone would leave a switched-on music silent.
    CancelFades();
    SetClip(std::move(musicClip));
    StartMusic();
}

// With music on, the stop takes effect only when the fade ends, and CancelFades before then
// discards onStopDone too. With music off, it all happens within the call.
void NxAudioController::StopMusic(std::function<void()> onStopDone) {
    auto stop = [this, onStopDone = std::move(onStopDone)] {
        fadingOut_ = false;
        SetVolume(0);
        backend_.StopMusic();
        musicPlaying_ = false;
        // Runs last, because the callback may start the next clip and set musicPlaying_ again.
        if (onStopDone) onStopDone();
    };
    if (!isMusicOn) {
        CancelFades();
        return stop();
    }
    fadingOut_ = true;
    // Fades from the current volume, so music at 0.4 does not jump to full first.
    tweens_.Value(*fades_, musicVolume_, 0, FADE_SECONDS, [this](float v) { SetVolume(v); })
        .OnComplete(std::move(stop));
}

void NxAudioController::StartMusic() {
    SetVolume(0);
    if (!isMusicOn || !musicClip_) return;
    backend_.PlayMusic(true);
    musicPlaying_ = true;
    tweens_.Value(*fades_, 0, 1, FADE_SECONDS, [this](float v) { SetVolume(v); });
}

void NxAudioController::PlayMusicLast() {
    if (lastMusicClip) PlayMusic(lastMusicClip);
}

}  // namespace NxSdk
