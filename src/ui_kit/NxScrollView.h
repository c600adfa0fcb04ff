#pragma once

#include <string>

#include "runtime/Node.h"
#include "runtime/Signal.h"
#include "ui_kit/NxUiContext.h"

namespace NxSdk {

// A clipped viewport over a content node that the finger drags, with inertia and an elastic edge:
// pulled past an end the content follows with growing resistance and springs back when let go.
// The content is anchored at the viewport's top-left corner; its size is the owner's to set.
//
// Positions follow the usual scroll-view convention, for lists that compute with them:
//   ContentPosition().y  distance scrolled down (0 at the top, negative when pulled down past it)
//   ContentPosition().x  0 at the left, negative when scrolled to the right
//   normalised positions vertical 1 at the top and 0 at the bottom; horizontal 0 left, 1 right
//   Velocity()           units per second in the ContentPosition() convention
// The physics runs once per frame while the view is shown; onValueChanged follows every move.
class NxScrollView : public vx::Node {
public:
    explicit NxScrollView(NxUiContext& ui, std::string name = "NxScrollView");

    bool vertical = true;
    bool horizontal = false;
    bool elastic = true;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;

    vx::Node& Content() const { return *content_; }
    void SetContentSize(vx::Vec2 size);
    vx::Vec2 ContentSize() const;
    vx::Vec2 ViewSize() const { return Size(); }

    vx::Vec2 ContentPosition() const;
    void SetContentPosition(vx::Vec2 position);
    float VerticalNormalizedPosition() const;
    float HorizontalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float value);
    void SetHorizontalNormalizedPosition(float value);
    vx::Vec2 Velocity() const;
    void SetVelocity(vx::Vec2 velocity);
    void StopMovement();
    bool Dragging() const { return dragging_; }

    // Normalised position after every move.
    vx::Signal<vx::Vec2> onValueChanged;
    vx::Signal<> onBeginDrag;
    // The finger let go (the list's drop).
    vx::Signal<> onEndDrag;

    bool HandlesDrag() const override { return true; }
    void OnDragBegin(vx::PointerEvent& e) override;
    void OnDrag(vx::PointerEvent& e) override;
    void OnDragEnd(vx::PointerEvent& e) override;
    // A mouse wheel moves the content WHEEL_STEP units a notch, within its ends (desktop).
    static constexpr float WHEEL_STEP = 120;
    void OnWheel(vx::WheelEvent& e) override;

protected:
    NxUiContext& ui_;
    // Runs each frame after the physics, while shown.
    virtual void LateUpdate() {}

private:
    vx::Vec2 Hidden() const;
    // How far the scroll is outside [0, hidden] per axis (what brings it back), for scroll s.
    vx::Vec2 OutOfBounds(vx::Vec2 s) const;
    void SetScroll(vx::Vec2 s);
    void Update(double dt);
    void NotifyIfMoved();

    vx::Node* content_ = nullptr;
    vx::Vec2 scroll_;  // distance into the content per axis, >= 0 inside bounds
    vx::Vec2 velocity_;
    vx::Vec2 prevScroll_{-1e9f, -1e9f};  // as last notified
    vx::Vec2 lastFrameScroll_;           // at the end of the last frame (drag velocity)
    vx::Vec2 prevContentSize_;
    vx::Vec2 dragStartLocal_;
    vx::Vec2 dragStartScroll_;
    bool dragging_ = false;
};

}  // namespace NxSdk
