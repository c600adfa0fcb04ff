#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

#include "runtime/Lifetime.h"
#include "runtime/PointerEvent.h"
#include "runtime/Stage.h"

namespace vx {

// Routes raw pointer input (mouse and touch, in screen pixels) to the stage's receivers.
// A press goes to the top-most receiver under it that is active in the hierarchy and
// input-enabled (a receiver blocks what lies below it even when it ignores the event).
// The release goes to the pressed receiver; a click follows when the release is still over it
// and no drag began. Moving more than the drag threshold begins a drag at the nearest receiver,
// from the pressed one up, whose HandlesDrag() is true; a drag cancels the click.
// Receivers are held weakly: one destroyed mid-press simply gets nothing more.
class InputRouter {
public:
    explicit InputRouter(Stage& stage) : stage_(stage) {}

    void PointerDown(int pointerId, Vec2 screen);
    void PointerMove(int pointerId, Vec2 screen);
    void PointerUp(int pointerId, Vec2 screen);
    // Forgets every press without events (focus lost, app paused).
    void CancelAll();

    // The receiver a point would hit now, or null.
    Node* HitTest(Vec2 screen);

    // Drag threshold in screen pixels.
    void SetDragThreshold(float pixels) { dragThreshold_ = pixels; }
    float DragThreshold() const { return dragThreshold_; }

private:
    struct Press {
        Node* pressed = nullptr;
        Lifetime::Weak pressedAlive;
        Node* dragger = nullptr;
        Lifetime::Weak draggerAlive;
        Vec2 start;
        Vec2 last;
        bool dragging = false;
    };
    PointerEvent MakeEvent(const Press& p, int id, Vec2 screen, Node* target) const;

    Stage& stage_;
    std::unordered_map<int, Press> presses_;
    std::vector<Stage::Receiver> receivers_;
    float dragThreshold_ = 12;
};

}  // namespace vx
