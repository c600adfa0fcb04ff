/*
 * Turns pointer, wheel and keyboard input into calls on stage nodes. A press is stored by pointer
 * id in presses_; later moves and the release look it up there and do nothing without it. Handlers
 * called along the way may cancel presses or end nodes, so records are fetched again or copied,
 * and the Weak markers tested, before a node is used again. Keys and text go through Focused()
 * instead, which first drops a stale focus.
 */
#include "runtime/InputRouter.h"

namespace vx {

Node* InputRouter::HitTest(Vec2 screen) {
    stage_.CollectReceivers(receivers_);
    // Walks the receivers from the back, where the top-most one stands. A point outside a
    // receiver's clip falls through to those below it.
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
    if (Node* focused = Focused(); focused && target != focused) SetFocus(nullptr);
    Press p;
    p.start = p.last = screen;
    if (target) {
        p.pressed = target;
        p.pressedAlive = target->Life().Watch();
    }
    // Stored before the handler runs, so a CancelAll() from inside OnPointerDown finds this press
    // and removes it.
    presses_[pointerId] = p;
    if (!target) return;
    PointerEvent e = MakeEvent(p, pointerId, screen, target);
    target->OnPointerDown(e);
    // A handled press keeps its record, so the release and click still follow, but it gets no
    // dragger and cannot begin a drag.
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
        // Returns without moving p.last, so the first drag events cover the whole way from the
        // press: with a threshold of 12, moves to 5 and then 14 pixels give a first delta of 14,
        // not 9.
        if ((screen - p.start).Length() <= dragThreshold_) return;
        p.dragging = true;
        PointerEvent e = MakeEvent(p, pointerId, screen, dragger);
        dragger->OnDragBegin(e);
        // OnDragBegin may erase this press or add others, which can invalidate the iterator, so
        // the press is looked up afresh.
        it = presses_.find(pointerId);
        if (it == presses_.end() || !it->second.draggerAlive.Alive()) return;
    }
    PointerEvent e = MakeEvent(it->second, pointerId, screen, dragger);
    // Updated after the event took its delta from the old value, and before OnDrag, which may
    // erase the record.
    it->second.last = screen;
    dragger->OnDrag(e);
}

void InputRouter::PointerUp(int pointerId, Vec2 screen) {
    auto it = presses_.find(pointerId);
    if (it == presses_.end()) return;
    // Works on a copy with the record already erased, so handlers below can cancel or start
    // presses without disturbing this release.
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

void InputRouter::SetFocus(Node* node) {
    Node* old = Focused();
    if (old == node) return;
    // The new focus is in place before the old node hears of its loss, so Focused() called in that
    // handler already gives the new node.
    focus_ = node;
    focusAlive_ = node ? node->Life().Watch() : Lifetime::Weak{};
    if (old) old->OnFocusChanged(false);
    // The old node's handler may have moved the focus on.
    if (node && Focused() == node) node->OnFocusChanged(true);
}

Node* InputRouter::Focused() {
    if (!focus_) return nullptr;
    // Alive() must come first, as focus_ may point to a destroyed node. A focus dropped here sends
    // no OnFocusChanged.
    if (!focusAlive_.Alive() || !focus_->ActiveInHierarchy()) {
        focus_ = nullptr;
        focusAlive_ = {};
    }
    return focus_;
}

void InputRouter::KeyDown(KeyEvent& e) {
    if (Node* focused = Focused()) focused->OnKeyDown(e);
    if (!e.handled) onUnhandledKey.Emit(e);
}

void InputRouter::TextInput(std::string_view utf8) {
    if (Node* focused = Focused(); focused && !utf8.empty()) focused->OnTextInput(utf8);
}

void InputRouter::TextEditing(std::string_view utf8, int cursor) {
    if (Node* focused = Focused()) focused->OnTextEditing(utf8, cursor);
}

void InputRouter::Wheel(Vec2 screen, Vec2 delta) {
    Node* target = HitTest(screen);
    if (!target) return;
    WheelEvent e{screen, delta, false};
    for (Node* n = target; n && !e.handled; n = n->Parent())
        n->OnWheel(e);
}

void InputRouter::CancelAll() {
    presses_.clear();
}

}  // namespace vx
