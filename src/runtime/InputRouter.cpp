#include "runtime/InputRouter.h"

namespace vx {

Node* InputRouter::HitTest(Vec2 screen) {
    stage_.CollectReceivers(receivers_);
    for (auto it = receivers_.rbegin(); it != receivers_.rend(); ++it) {
        if (it->clip && !it->clip->Contains(screen)) continue;
        Vec2 local = it->world.Inverse().Apply(screen);
        if (it->node->HitTest(local)) return it->node;
    }
    return nullptr;
}

PointerEvent InputRouter::MakeEvent(const Press& p, int id, Vec2 screen, Node* target) const {
    PointerEvent e;
    e.pointerId = id;
    e.screen = screen;
    e.pressScreen = p.start;
    e.delta = screen - p.last;
    e.pressed = p.pressedAlive.Alive() ? p.pressed : nullptr;
    if (target) e.local = target->WorldToLocal(screen);
    return e;
}

void InputRouter::PointerDown(int pointerId, Vec2 screen) {
    Node* target = HitTest(screen);
    Press p;
    p.start = p.last = screen;
    if (target) {
        p.pressed = target;
        p.pressedAlive = target->Life().Watch();
    }
    presses_[pointerId] = p;
    if (!target) return;
    PointerEvent e = MakeEvent(p, pointerId, screen, target);
    target->OnPointerDown(e);
    if (e.handled) return;
    // The drag handler is chosen now: the nearest one from the pressed receiver up.
    auto it = presses_.find(pointerId);
    if (it == presses_.end() || !it->second.pressedAlive.Alive()) return;
    for (Node* n = target; n; n = n->Parent()) {
        if (n->HandlesDrag() && n->InputEnabled()) {
            it->second.dragger = n;
            it->second.draggerAlive = n->Life().Watch();
            break;
        }
    }
}

void InputRouter::PointerMove(int pointerId, Vec2 screen) {
    auto it = presses_.find(pointerId);
    if (it == presses_.end()) return;
    Press& p = it->second;
    if (!p.draggerAlive.Alive()) {
        p.last = screen;
        return;
    }
    Node* dragger = p.dragger;
    if (!p.dragging) {
        if ((screen - p.start).Length() <= dragThreshold_) return;
        p.dragging = true;
        PointerEvent e = MakeEvent(p, pointerId, screen, dragger);
        dragger->OnDragBegin(e);
        it = presses_.find(pointerId);
        if (it == presses_.end() || !it->second.draggerAlive.Alive()) return;
    }
    PointerEvent e = MakeEvent(it->second, pointerId, screen, dragger);
    it->second.last = screen;
    dragger->OnDrag(e);
}

void InputRouter::PointerUp(int pointerId, Vec2 screen) {
    auto it = presses_.find(pointerId);
    if (it == presses_.end()) return;
    Press p = it->second;
    presses_.erase(it);
    if (p.dragging && p.draggerAlive.Alive()) {
        PointerEvent e = MakeEvent(p, pointerId, screen, p.dragger);
        p.dragger->OnDragEnd(e);
    }
    if (!p.pressedAlive.Alive()) return;
    PointerEvent up = MakeEvent(p, pointerId, screen, p.pressed);
    p.pressed->OnPointerUp(up);
    if (p.dragging || !p.pressedAlive.Alive()) return;
    if (HitTest(screen) != p.pressed) return;
    PointerEvent click = MakeEvent(p, pointerId, screen, p.pressed);
    p.pressed->OnClick(click);
}

void InputRouter::CancelAll() {
    presses_.clear();
}

}  // namespace vx
