#pragma once

#include <cstdint>

#include "runtime/Math.h"

namespace vx {

class Node;

// One pointer event as a receiver sees it. Positions are screen pixels; `local` is the
// position in the receiving node's units. Setting `handled` in OnPointerDown keeps a drag
// from starting at an ancestor.
struct PointerEvent {
    int pointerId = 0;  // 0 = mouse; touches count from 1
    Vec2 screen;        // where the pointer is now
    Vec2 pressScreen;   // where it went down
    Vec2 delta;         // movement since the last event of this press (drags)
    Vec2 local;
    Node* pressed = nullptr;  // the receiver the press began on
    bool handled = false;
};

}  // namespace vx
