#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "runtime/MainLoop.h"
#include "ui_kit/NxUiSound.h"

namespace NxSdk {

// What the kit's widgets run on: the main loop (its scheduler, tweens, stage, pause and resume
// events), the interface sounds and the translation lookup. Made by the app (or a test) and
// handed to every widget by reference; it must outlive them.
//
// Texts: Translate() uses the translator registered with NxCommon::SetTranslator; without one
// (or for a text that is not a key) the text shows itself.
// Wall time: pause-aware widgets measure how long the app was away with WallSeconds(), the
// loop's clock unless the app installs another source (a phone's monotonic clock may stop while
// the device sleeps).
class NxUiContext {
public:
    explicit NxUiContext(vx::MainLoop& loop) : loop_(loop) {}
    NxUiContext(const NxUiContext&) = delete;
    NxUiContext& operator=(const NxUiContext&) = delete;

    vx::MainLoop& Loop() const { return loop_; }
    vx::Scheduler& GetScheduler() const { return loop_.GetScheduler(); }
    vx::Tweens& GetTweens() const { return loop_.GetTweens(); }
    vx::Stage& GetStage() const { return loop_.GetStage(); }

    // Non-owning; null silences the kit.
    void SetSound(NxUiSound* sound) { sound_ = sound; }
    void PlaySound(std::string_view name) const {
        if (sound_) sound_->PlaySound(name);
    }

    std::string Translate(std::string_view key) const;

    // What Esc does when only a scene's base screen is open (the game asks to quit); unset,
    // nothing.
    void SetBackAtRoot(std::function<void()> action) { backAtRoot_ = std::move(action); }
    void BackAtRoot() const {
        if (backAtRoot_) backAtRoot_();
    }

    using WallClock = std::function<double()>;
    void SetWallClock(WallClock clock) { wallClock_ = std::move(clock); }
    double WallSeconds() const { return wallClock_ ? wallClock_() : loop_.GetClock().Now(); }

private:
    vx::MainLoop& loop_;
    NxUiSound* sound_ = nullptr;
    WallClock wallClock_;
    std::function<void()> backAtRoot_;
};

}  // namespace NxSdk
