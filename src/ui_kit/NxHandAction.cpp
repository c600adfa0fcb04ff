/*
 * Follows a press from pointer down to release and emits at most one gesture for it. Dragging may
 * fire a direction at once; otherwise Release decides whether the press was a click.
 */
#include "ui_kit/NxHandAction.h"

#include <cmath>

#include "runtime/PointerEvent.h"

namespace NxSdk {

NxHandAction::NxHandAction(NxUiContext& ui, std::string name) : vx::Node(std::move(name)), ui_(ui) {
    SetInputEnabled(true);
}

void NxHandAction::Fire(HandAction action) {
    fired_ = true;
    handAction = action;
    OnHandActionCallback.Emit(action);
}

void NxHandAction::OnPointerDown(vx::PointerEvent&) {
    pressed_ = true;
    fired_ = false;
    moved_ = false;
    pressedAt_ = ui_.GetScheduler().Now();
}

void NxHandAction::OnDrag(vx::PointerEvent& e) {
    if (!pressed_ || fired_) return;
    // Pixels to this node's units, so maxRange means the same on every screen.
    vx::Vec2 d = WorldToLocal(e.screen) - WorldToLocal(e.pressScreen);
    // Set even when the direction is not allowed, so a long drag never ends as a click.
    if (std::fabs(d.x) > maxRange || std::fabs(d.y) > maxRange) moved_ = true;
    // A tie between the axes counts as horizontal; (80, -100) goes on to the vertical test.
    if (allowNextBack && std::fabs(d.x) > maxRange && std::fabs(d.x) >= std::fabs(d.y)) {
        Fire(d.x > 0 ? HandAction::Next : HandAction::Back);
    } else if (allowUpDown && std::fabs(d.y) > maxRange) {
        Fire(d.y < 0 ? HandAction::Up : HandAction::Down);
    }
}

void NxHandAction::Release() {
    if (!pressed_) return;
    // Pointer up and drag end both come here; clearing this first makes the second a no-op.
    pressed_ = false;
    if (!fired_ && !moved_ && ui_.GetScheduler().Now() - pressedAt_ <= maxTimeClick + vx::FrameTime::EPSILON)
        Fire(HandAction::Click);
}

void NxHandAction::OnPointerUp(vx::PointerEvent&) {
    Release();
}

void NxHandAction::OnDragEnd(vx::PointerEvent&) {
    Release();
}

}  // namespace NxSdk
