#pragma once

#include <string>

#include "runtime/Node.h"
#include "runtime/Scheduler.h"

namespace NxSdk {
class NxText;
class NxUiContext;
}  // namespace NxSdk

namespace vexaquz {

class StartSplash;

// The splash that covers the main scene until sign-in has been decided: the start scene's look
// (logo, tagline, version text) without the download block, drawn over every screen but under the
// popups, taking every tap meant for the screens while it shows. Sign-in hides it with
// HideSplash: at once when the player must choose, a second after an automatic sign-in. When
// maxTimeWait is above 0 it hides itself after that many seconds whatever happens, so a sign-in
// that never answers cannot keep the player out.
//
// One per main scene; Instance() is the one alive (null outside the main scene).
class SceneMainMenu : public vx::Node {
public:
    // Over every screen, under the popups (and their dimming mask), the loading indicator and the
    // toasts: what start-up or sign-in has to say shows over it.
    static constexpr int SORTING_ORDER = 998;
    static constexpr double FADE_SECONDS = 0.35;

    SceneMainMenu(NxSdk::NxUiContext& ui, double maxTimeWait);
    ~SceneMainMenu() override;

    static SceneMainMenu* Instance();

    // The main scene started: the version text, and the safety hide.
    void Start(const std::string& versionText);
    // Nothing once the splash is hiding or hidden. Otherwise a pending delayed hide is replaced:
    // delay <= 0 fades out now, else after delay seconds.
    void HideSplash(double delay);
    // Shown and not yet fading out.
    bool IsSplashShown() const { return shown_; }
    // A delayed hide is waiting.
    bool IsHidePending() const;

    double maxTimeWait = 0;
    NxSdk::NxText* txtVersion = nullptr;
    StartSplash& Splash() const { return *splash_; }

private:
    void FadeOut();

    NxSdk::NxUiContext& ui_;
    StartSplash* splash_ = nullptr;
    bool shown_ = true;
    vx::TaskId pendingHide_ = 0;
};

}  // namespace vexaquz
