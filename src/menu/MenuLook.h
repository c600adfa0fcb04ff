#pragma once

#include "ui_kit/NxPanelStyle.h"
#include "ui_kit/NxUiTheme.h"

// The menu's looks on top of the kit's theme. The menu bar and the main menu are drawn every
// frame while the player is in the menus, on a software renderer too: shadows are kept to the
// cards and buttons that stand out, and panels inlaid in another are flat and opaque.
namespace vexaquz::MenuLook {

// The dark inlay of the counters, opaque over the bar's wood.
inline constexpr vx::Color PILL{34, 19, 11, 255};

// A round panel set into another: no shadow of its own.
inline NxSdk::NxPanelStyle Inlay(vx::Color fill, vx::Color border, float radius) {
    NxSdk::NxPanelStyle s = NxSdk::NxTheme::Round(fill, border, radius);
    s.shadowBlur = 0;
    return s;
}

// The kit's card with a tighter shadow: the blurred rim of a large card is blended every frame.
inline NxSdk::NxPanelStyle Card() {
    NxSdk::NxPanelStyle s = NxSdk::NxTheme::Card();
    s.shadowBlur = 6;
    s.shadowOffset = {0, 6};
    return s;
}

}  // namespace vexaquz::MenuLook
