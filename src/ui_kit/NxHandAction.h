#pragma once

#include <functional>
#include <string>

#include "runtime/Node.h"
#include "runtime/Signal.h"
#include "ui_kit/NxUiContext.h"

namespace NxSdk {

enum class HandAction { Up = 0, Down = 1, Next = 2, Back = 3, Click = 4 };

// Turns one press on its area into at most one gesture: a drag beyond maxRange (units) to the
// right is Next and to the left Back (allowNextBack), up or down Up / Down (allowUpDown); a release
// within maxTimeClick seconds that never went beyond maxRange is Click.
class NxHandAction : public vx::Node {
public:
    explicit NxHandAction(NxUiContext& ui, std::string name = "NxHandAction");

    HandAction handAction = HandAction::Click;
    bool allowNextBack = true;
    bool allowUpDown = false;
    float maxRange = 60;
    float maxTimeClick = 0.3f;
    vx::Signal<HandAction> OnHandActionCallback;

    bool HandlesDrag() const override { return true; }
    void OnPointerDown(vx::PointerEvent& e) override;
    void OnPointerUp(vx::PointerEvent& e) override;
    void OnDrag(vx::PointerEvent& e) override;
    void OnDragEnd(vx::PointerEvent& e) override;

private:
    void Fire(HandAction action);
    void Release();
    NxUiContext& ui_;
    double pressedAt_ = 0;
    bool pressed_ = false;
    bool fired_ = false;
    bool moved_ = false;  // went beyond maxRange: no click, whatever the direction
};

}  // namespace NxSdk
