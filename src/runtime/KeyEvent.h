#pragma once

#include <string_view>

#include "runtime/Math.h"

namespace vx {

// The keys the game reacts to; the platform maps its own codes onto these and drops the rest.
enum class Key {
    Unknown,
    Escape,  // also a phone's back key
    Enter,
    Tab,
    Backspace,
    Delete,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    A,  // with ctrl: select all
    C,  // copy
    V,  // paste
    X,  // cut
    // Letters of the game's shortcuts (the puzzle screen: hint, next, replay, undo, ctrl+z).
    H,
    N,
    R,
    U,
    Z,
};

// "escape", "enter", ... for scripts and logs; Key::Unknown for any other name.
Key KeyFromName(std::string_view name);
std::string_view KeyName(Key key);

// One key press as the focused node (or, unhandled, the game) sees it. `ctrl` stands for the
// platform's shortcut modifier (Ctrl, or Cmd on a Mac).
struct KeyEvent {
    Key key = Key::Unknown;
    bool shift = false;
    bool ctrl = false;
    bool repeat = false;
    bool handled = false;
};

// A mouse wheel turn over a point: `delta` in wheel steps, y positive away from the player
// (content moves down, as on every desktop).
struct WheelEvent {
    Vec2 screen;
    Vec2 delta;
    bool handled = false;
};

}  // namespace vx
