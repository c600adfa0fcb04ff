/*
 * Runs a layer from set-up to close: canvas match, input switching, sorting order and animations.
 * PlayAnimation turns a key into a named trigger on the animator, at once or after a wait. When
 * that clip ends, OnClipEnd maps its name to an end event, which settles input,
 * isLayerAnimOpenDone and, for a close, the hand-over to the controller's cache. If no clip can
 * run for a close, the same end event is called directly, so both routes finish alike. The pending
 * start and the popup check hang on waits_, which deactivation renews.
 */
#include "ui_kit/NxLayer.h"

#include <exception>

#include "runtime/Log.h"
#include "runtime/Stage.h"
#include "ui_kit/NxCanvasScaler.h"
#include "ui_kit/NxLayerAnimations.h"
#include "ui_kit/NxLayerController.h"

namespace NxSdk {

// These strings serve both as animator triggers and as the clip names OnClipEnd compares with, so
// a name must change in both places.
std::string_view NxLayer::AnimKeyName(AnimKey key) {
    switch (key) {
        case AnimKey::OpenPopup:
            return "OpenPopup";
        case AnimKey::Open:
            return "Open";
        case AnimKey::ReOpen:
            return "ReOpen";
        case AnimKey::Close:
            return "Close";
        case AnimKey::ClosePopup:
            return "ClosePopup";
        case AnimKey::Hide:
            return "Hide";
    }
    return "";
}

NxLayer::NxLayer(NxUiContext& ui, std::string name) : vx::Node(std::move(name)), ui_(ui) {
    SetStretch(true);
}

// The connection goes first, so a clip ending while the animator is torn down cannot call into a
// half-destroyed layer.
NxLayer::~NxLayer() {
    clipEnd_.Disconnect();
    anim_.reset();
}

void NxLayer::ReloadCanvasScale(float, float screenScale) {
    if (!lockCanvasScale) SetCanvasMatch(screenScale);
}

void NxLayer::SetCanvasMatch(float match) {
    canvasMatch_ = match;
    ApplyCanvasMatch();
}

void NxLayer::ApplyCanvasMatch() {
    NxCanvasScaler::Apply(*this, canvasMatch_);
}

void NxLayer::OnStageChanged(vx::Stage* stage) {
    if (stage) ApplyCanvasMatch();
}

// InitLayer has cleared the flag and a None layer gets no default clips, so no end event would set
// it; it counts as open from here.
void NxLayer::StartLayer() {
    if (layerAnimType == AnimType::None) isLayerAnimOpenDone = true;
}

void NxLayer::EnableLayer() {
    SetGraphicRaycaster(true);
}

// A Middle layer keeps its input when disabled; Bootom and Top layers lose theirs.
void NxLayer::DisableLayer() {
    if (position != Position::Middle) SetGraphicRaycaster(false);
}

// The action runs while input is still on and the layer is not yet hidden. Without a controller,
// nothing further happens once input is off.
void NxLayer::Close() {
    if (onActionClose) {
        auto action = onActionClose;  // the action may replace or clear it
        action();
    }
    SetGraphicRaycaster(false);
    if (controller_) controller_->HideLayer(this);
}

bool NxLayer::OnBackKey() {
    Close();
    return true;
}

// Unlike the popup and re-open ends, this one leaves animEnabled_ as it is.
void NxLayer::OnLayerOpenDone() {
    SetGraphicRaycaster(true);
    isLayerAnimOpenDone = true;
}

void NxLayer::HideLayerGuarded() {
    // Screen code: a throw is logged and the layer is still cached, never left half closed.
    try {
        HideLayer();
    } catch (const std::exception& e) {
        vx::LogError("ui", "HideLayer of layer '" + layerKey + "' threw: " + e.what());
    } catch (...) {
        vx::LogError("ui", "HideLayer of layer '" + layerKey + "' threw");
    }
}

void NxLayer::OnLayerCloseDone() {
    HideLayerGuarded();
    if (controller_) controller_->CacheLayer(this);
    isLayerAnimOpenDone = false;
}

void NxLayer::OnLayerOpenPopupDone() {
    SetGraphicRaycaster(true);
    SetAnimEnabled(false);
    ResetAfterAnim();
    isLayerAnimOpenDone = true;
}

void NxLayer::OnLayerPopupCloseDone() {
    SetAnimEnabled(false);
    HideLayerGuarded();
    if (controller_) controller_->CacheLayer(this);
    isLayerAnimOpenDone = false;
}

// A game layer stays active after sliding away, while others are deactivated.
void NxLayer::OnLayerSlideHideDone() {
    SetAnimEnabled(false);
    isLayerAnimOpenDone = false;
    if (!isGameLayer) SetActive(false);
}

void NxLayer::OnLayerReOpenDone() {
    SetAnimEnabled(false);
    SetGraphicRaycaster(true);
    isLayerAnimOpenDone = true;
}

void NxLayer::InitLayer(std::string key, float, float screenScale) {
    layerKey = std::move(key);
    isLayerAnimOpenDone = false;
    // An animator installed earlier by the screen is kept. The clips are built around gContentAll,
    // so it must be set before this point.
    if (!anim_ && layerAnimType != AnimType::None && gContentAll) InstallDefaultAnimations();
    if (!lockCanvasScale) canvasMatch_ = screenScale;
    ApplyCanvasMatch();
    // Comes after the canvas match because a slide layer's start position is taken from its width.
    ResetPosition();
}

void NxLayer::SetGraphicRaycaster(bool isEnable) {
    SetSubtreeInput(isEnable);
    for (vx::Node* n : childGraphicRaycasters)
        if (n) n->SetSubtreeInput(isEnable);
}

// With order 100, a child whose addOrder is 5 ends up at 105.
void NxLayer::SetSortOrder(int order) {
    SetSortingOrder(order);
    for (const NxLayerChildOrder& c : childOrders)
        c.ResetOrder(order);
}

void NxLayer::ResetPosition() {
    if (!gContentAll) return;
    if (layerAnimType == AnimType::Slide) {
        // Waits one layer width off to the right until it slides in.
        gContentAll->SetPosition({Size().x, 0});
    } else {
        gContentAll->SetPosition({0, 0});
    }
}

// Slide content is left where its clip put it, since its position tells whether it is in view.
void NxLayer::ResetAfterAnim() {
    if (!gContentAll || layerAnimType == AnimType::Slide) return;
    gContentAll->SetScale(1);
    gContentAll->SetPosition({0, 0});
    gContentAll->SetOpacity(1);
}

void NxLayer::InstallDefaultAnimations() {
    if (!gContentAll) return;
    auto animator = std::make_unique<vx::Animator>(ui_.GetScheduler(), ui_.GetTweens());
    NxLayerAnimations::Build(*animator, *this, *gContentAll, layerAnimType);
    SetAnimator(std::move(animator));
}

// A null animator is accepted: PlayAnimation then finishes without a clip.
void NxLayer::SetAnimator(std::unique_ptr<vx::Animator> animator) {
    clipEnd_.Disconnect();
    anim_ = std::move(animator);
    animEnabled_ = false;
    if (anim_) clipEnd_ = anim_->onClipEnd.Connect([this](const std::string& clip) { OnClipEnd(clip); });
}

void NxLayer::SetAnimEnabled(bool enabled) {
    animEnabled_ = enabled;
    if (!enabled && anim_) anim_->Stop(false);
}

void NxLayer::PlayAnimation(AnimKey key) {
    bool slideOnly = key == AnimKey::Hide || key == AnimKey::ReOpen;
    if (!anim_ && (key == AnimKey::Close || key == AnimKey::ClosePopup)) {
        // Nothing would ever send the close's end event: the layer would stay on screen, out
        // of both the stack and the cache. It closes at once instead.
        OnClipEnd(std::string(AnimKeyName(key)));
        return;
    }
    // Closes without an animator have already returned, so what lands here has no clip to wait for
    // and is marked open at once.
    if ((slideOnly && layerAnimType == AnimType::Popup) || !anim_) {
        isLayerAnimOpenDone = true;
        return;
    }
    isLayerAnimOpenDone = false;
    animEnabled_ = true;
    // A newer animation replaces one still waiting to start (a close right after an open).
    ui_.GetScheduler().Cancel(pendingTrigger_);
    pendingTrigger_ = 0;
    // Example for a slide layer: Open at 0 s would start at 0.2 s; a Close at 0.1 s cancels it and
    // starts at 0.3 s. The id is cleared before triggering, so a later call does not cancel a task
    // that has already run.
    auto later = [this, key] {
        pendingTrigger_ = ui_.GetScheduler().After(*waits_, ANIM_WAIT, [this, key] {
            pendingTrigger_ = 0;
            Trigger(key);
        });
    };
    switch (layerAnimType) {
        case AnimType::None:
        case AnimType::Normal:
            SetGraphicRaycaster(false);
            // A normal layer opens and closes at once, but Hide and ReOpen wait ANIM_WAIT first.
            if (slideOnly)
                later();
            else
                Trigger(key);
            break;
        case AnimType::Slide:
            SetGraphicRaycaster(false);
            later();
            break;
        case AnimType::Popup:
            Trigger(key);
            if (key == AnimKey::OpenPopup) {
                // Content still at opacity 0.4 after 0.5 s, say, is put at full scale and opacity.
                // This mends the look alone; input and isLayerAnimOpenDone still depend on the end
                // event.
                ui_.GetScheduler().After(*waits_, POPUP_CHECK, [this] {
                    if (gContentAll && gContentAll->Opacity() < 1 && layerAnimType != AnimType::Slide) {
                        gContentAll->SetScale(1);
                        gContentAll->SetPosition({0, 0});
                        gContentAll->SetOpacity(1);
                    }
                });
            }
            break;
    }
}

void NxLayer::Trigger(AnimKey key) {
    if (!anim_) return;
    if (anim_->SetTrigger(AnimKeyName(key))) return;
    // A machine without that clip would never send the end event: end at once instead, so the
    // layer never stays closed to input or half open.
    vx::LogWarning("ui", "layer '" + layerKey + "' has no clip '" + std::string(AnimKeyName(key)) + "'");
    OnClipEnd(std::string(AnimKeyName(key)));
}

// Clips with other names are ignored, so a screen can add its own without disturbing the layer's
// state.
void NxLayer::OnClipEnd(const std::string& clip) {
    if (clip == "Open")
        OnLayerOpenDone();
    else if (clip == "Close")
        OnLayerCloseDone();
    else if (clip == "OpenPopup")
        OnLayerOpenPopupDone();
    else if (clip == "ClosePopup")
        OnLayerPopupCloseDone();
    else if (clip == "Hide")
        OnLayerSlideHideDone();
    else if (clip == "ReOpen")
        OnLayerReOpenDone();
}

void NxLayer::OnActiveChanged(bool activeInHierarchy) {
    if (activeInHierarchy) return;
    // Deactivating stops what the layer started: its waits and the playing clip.
    waits_ = std::make_unique<vx::Lifetime>();
    // The task went with the old Lifetime, so its id must not be cancelled later.
    pendingTrigger_ = 0;
    if (anim_ && anim_->IsPlaying()) anim_->Stop(false);
}

}  // namespace NxSdk
