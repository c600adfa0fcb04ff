/*
 * Covers the main scene with a splash that leaves once, on request or when its own time limit runs
 * out. Both ways go through HideSplash, which keeps at most one scheduled hide and ends in
 * FadeOut.
 */
#include "shell/SceneMainMenu.h"

#include "runtime/Tweens.h"
#include "shell/StartSplash.h"
#include "ui_kit/NxProgressBar.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiContext.h"

namespace vexaquz {

namespace {
SceneMainMenu* current = nullptr;
}  // namespace

SceneMainMenu::SceneMainMenu(NxSdk::NxUiContext& ui, double maxWait)
    : vx::Node("SceneMainMenu"), maxTimeWait(maxWait), ui_(ui) {
    SetStretch(true);
    SetSortingOrder(SORTING_ORDER);
    splash_ = &Add<StartSplash>(ui, "splash");
    // Nothing downloads here: only the logo, the tagline and the version.
    splash_->Progress().SetActive(false);
    splash_->SetStatusText("");
    txtVersion = &splash_->VersionText();
    // The splash takes every tap aimed at the screen under it.
    SetInputEnabled(true);
    current = this;
}

SceneMainMenu::~SceneMainMenu() {
    // A newer splash may have registered itself already; its pointer must survive this one's
    // destruction.
    if (current == this) current = nullptr;
}

SceneMainMenu* SceneMainMenu::Instance() {
    return current;
}

void SceneMainMenu::Start(const std::string& versionText) {
    splash_->SetVersionText(versionText);
    if (maxTimeWait > 0) HideSplash(maxTimeWait);
}

bool SceneMainMenu::IsHidePending() const {
    return pendingHide_ != 0 && ui_.GetScheduler().IsPending(pendingHide_);
}

void SceneMainMenu::HideSplash(double delay) {
    if (!shown_) return;
    if (pendingHide_ != 0) ui_.GetScheduler().Cancel(pendingHide_);
    pendingHide_ = 0;
    if (delay <= 0) {
        FadeOut();
        return;
    }
    // A later request replaces this task even when its delay is longer.
    pendingHide_ = ui_.GetScheduler().After(Life(), delay, [this] {
        pendingHide_ = 0;
        FadeOut();
    });
}

void SceneMainMenu::FadeOut() {
    // Cleared before the tween starts, so a HideSplash call made during the fade returns at once
    // instead of fading again.
    shown_ = false;
    SetInputEnabled(false);
    ui_.GetTweens().Fade(*this, 0, FADE_SECONDS).OnComplete([this] { SetActive(false); });
}

}  // namespace vexaquz
