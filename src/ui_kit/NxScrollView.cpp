/*
 * Moves a content node under a clipped view by one internal value, scroll_, and converts signs
 * only where positions and velocities enter or leave. Drag and wheel events set the scroll
 * directly, while the frame update springs it back, lets it glide, or measures the finger's speed
 * during a drag. The paths that move the content go through SetScroll and then NotifyIfMoved,
 * which signals only a real change.
 */
#include "ui_kit/NxScrollView.h"

#include <algorithm>
#include <cmath>

#include "runtime/KeyEvent.h"
#include "runtime/PointerEvent.h"

namespace NxSdk {
namespace {

float RubberDelta(float over, float viewSize) {
    if (viewSize <= 0) return 0;
    // The result nears viewSize but never reaches it: in a view of 500, a pull of 100 shows as
    // about 49.5 and one of 1000 as about 262.
    return (1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    // Approximates exp(-x), the decay of a critically damped spring. The velocity is passed by
    // reference because it has to carry over from frame to frame.
    float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float to = target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True when the step reached or passed the target; landing exactly on it with no speed stops
    // the spring from swinging back.
    if ((to - current > 0) == (out > to)) {
        out = to;
        velocity = dt > 0 ? (out - to) / dt : 0;
    }
    return out;
}

}  // namespace

NxScrollView::NxScrollView(NxUiContext& ui, std::string name) : vx::Node(std::move(name)), ui_(ui) {
    SetInputEnabled(true);
    SetClipChildren(true);
    auto& content = Add<vx::Node>("content");
    content.SetAnchor({0, 0});
    content.SetPivot({0, 0});
    content_ = &content;
    ui.GetScheduler().EachFrame(Life(), [this](const vx::FrameTime& t) {
        // A zero delta must not get through, since Update divides by it to measure the drag speed.
        if (!ActiveInHierarchy() || t.delta <= 0) return;
        Update(t.delta);
        LateUpdate();
    });
}

void NxScrollView::SetContentSize(vx::Vec2 size) {
    content_->SetSize({std::max(0.0f, size.x), std::max(0.0f, size.y)});
}

vx::Vec2 NxScrollView::ContentSize() const {
    return content_->Size();
}

vx::Vec2 NxScrollView::Hidden() const {
    vx::Vec2 c = ContentSize(), v = ViewSize();
    return {std::max(0.0f, c.x - v.x), std::max(0.0f, c.y - v.y)};
}

vx::Vec2 NxScrollView::OutOfBounds(vx::Vec2 s) const {
    vx::Vec2 h = Hidden();
    vx::Vec2 o;
    // The result is what to add to return to the edge: with 200 hidden, a scroll of -30 gives 30
    // and one of 250 gives -50.
    if (horizontal) o.x = s.x < 0 ? -s.x : (s.x > h.x ? h.x - s.x : 0);
    if (vertical) o.y = s.y < 0 ? -s.y : (s.y > h.y ? h.y - s.y : 0);
    return o;
}

void NxScrollView::SetScroll(vx::Vec2 s) {
    if (!horizontal) s.x = 0;
    if (!vertical) s.y = 0;
    // Not clamped here, so the rubber band can go past an end; callers that need bounds apply them
    // first.
    scroll_ = s;
    content_->SetPosition({-s.x, -s.y});
}

vx::Vec2 NxScrollView::ContentPosition() const {
    return {-scroll_.x, scroll_.y};
}

void NxScrollView::SetContentPosition(vx::Vec2 position) {
    SetScroll({-position.x, position.y});
    NotifyIfMoved();
}

float NxScrollView::VerticalNormalizedPosition() const {
    float h = ContentSize().y - ViewSize().y;
    if (h <= 0) return scroll_.y < h ? 1.0f : 0.0f;
    // Not clamped either: with 600 hidden, a scroll of 150 gives 0.75, and a pull past the top
    // gives more than 1.
    return 1 - scroll_.y / h;
}

float NxScrollView::HorizontalNormalizedPosition() const {
    float h = ContentSize().x - ViewSize().x;
    if (h <= 0) return scroll_.x > 0 ? 1.0f : 0.0f;
    return scroll_.x / h;
}

void NxScrollView::SetVerticalNormalizedPosition(float value) {
    SetScroll({scroll_.x, (1 - value) * Hidden().y});
    NotifyIfMoved();
}

void NxScrollView::SetHorizontalNormalizedPosition(float value) {
    SetScroll({value * Hidden().x, scroll_.y});
    NotifyIfMoved();
}

vx::Vec2 NxScrollView::Velocity() const {
    return {-velocity_.x, velocity_.y};
}

void NxScrollView::SetVelocity(vx::Vec2 velocity) {
    velocity_ = {-velocity.x, velocity.y};
}

void NxScrollView::StopMovement() {
    velocity_ = {};
}

void NxScrollView::OnDragBegin(vx::PointerEvent& e) {
    dragging_ = true;
    velocity_ = {};
    // Anchored at the press point, so finger travel from there up to the first OnDrag counts as
    // well.
    dragStartLocal_ = WorldToLocal(e.pressScreen);
    dragStartScroll_ = scroll_;
    lastFrameScroll_ = scroll_;
    onBeginDrag.Emit();
}

void NxScrollView::OnDrag(vx::PointerEvent& e) {
    if (!dragging_) return;
    vx::Vec2 delta = WorldToLocal(e.screen) - dragStartLocal_;
    // Worked out from the start of the drag, not from the last event, so the damping below does
    // not pile up.
    vx::Vec2 s = dragStartScroll_ - delta;
    vx::Vec2 over = OutOfBounds(s);
    vx::Vec2 v = ViewSize();
    // Past an end the content follows less and less: the rubber band.
    if (elastic) {
        // s + over is the edge itself, and the damped pull is then taken off it: -100 in a view of
        // 500 becomes about -49.5.
        if (over.x != 0) s.x = s.x + over.x - RubberDelta(over.x, v.x);
        if (over.y != 0) s.y = s.y + over.y - RubberDelta(over.y, v.y);
    } else {
        s = s + over;
    }
    SetScroll(s);
    NotifyIfMoved();
}

void NxScrollView::OnWheel(vx::WheelEvent& e) {
    if (dragging_) return;
    vx::Vec2 h = Hidden();
    vx::Vec2 s = scroll_;
    // Wheel away from the player shows what is above (the content moves down).
    if (vertical) s.y = std::clamp(s.y - e.delta.y * WHEEL_STEP, 0.0f, std::max(0.0f, h.y));
    if (horizontal) s.x = std::clamp(s.x + e.delta.x * WHEEL_STEP, 0.0f, std::max(0.0f, h.x));
    velocity_ = {};
    SetScroll(s);
    NotifyIfMoved();
    e.handled = true;
}

void NxScrollView::OnDragEnd(vx::PointerEvent&) {
    if (!dragging_) return;
    // Cleared before the signal so that handlers already see Dragging() as false. The velocity
    // stays, and the glide starts from it.
    dragging_ = false;
    onEndDrag.Emit();
}

void NxScrollView::Update(double dtd) {
    float dt = float(dtd);
    vx::Vec2 offset = OutOfBounds(scroll_);
    vx::Vec2 s = scroll_;
    if (!dragging_ && (offset.x != 0 || offset.y != 0 || velocity_.x != 0 || velocity_.y != 0)) {
        for (int axis = 0; axis < 2; ++axis) {
            float& pos = axis == 0 ? s.x : s.y;
            float& vel = axis == 0 ? velocity_.x : velocity_.y;
            float off = axis == 0 ? offset.x : offset.y;
            if (elastic && off != 0) {
                float speed = vel;
                // The target pos + off is the edge, so the spring ends exactly in bounds.
                pos = SmoothDamp(pos, pos + off, speed, elasticity, dt);
                if (std::fabs(speed) < 1) speed = 0;
                vel = speed;
            } else if (inertia) {
                // The power of dt makes the slowdown independent of frame rate: at 0.135, a speed
                // of 1000 is down to 135 after one second. Speeds under 1 are cut to zero so that
                // the motion ends.
                vel *= std::pow(decelerationRate, dt);
                if (std::fabs(vel) < 1) vel = 0;
                pos += vel * dt;
            } else {
                vel = 0;
            }
        }
        if (!elastic) s = s + OutOfBounds(s);
        SetScroll(s);
    }
    if (dragging_ && inertia) {
        vx::Vec2 fresh = (scroll_ - lastFrameScroll_) * (1 / dt);
        // Blending evens out jerky samples: at 60 frames a second a new one weighs about a sixth.
        // Holding the finger still lets the speed fade, so there is no fling on release.
        velocity_ = vx::Lerp(velocity_, fresh, std::min(1.0f, dt * 10));
    }
    lastFrameScroll_ = scroll_;
    NotifyIfMoved();
}

void NxScrollView::NotifyIfMoved() {
    vx::Vec2 size = ContentSize();
    if (scroll_ == prevScroll_ && size == prevContentSize_) return;
    // Stored before the signal, so a handler that sets the same position again does not cause
    // another one. The size is compared too because the normalised position depends on it.
    prevScroll_ = scroll_;
    prevContentSize_ = size;
    onValueChanged.Emit({HorizontalNormalizedPosition(), VerticalNormalizedPosition()});
}

}  // namespace NxSdk
