#pragma once

#include <string_view>

#include "board/MoveNotation.h"
#include "runtime/Signal.h"

namespace vexaquz {

// The move notation the player reads: the one chosen in the settings, else the usual one of the
// language (Vietnamese for vi, Chinese for both Chinese codes, WXF otherwise). Chinese texts take
// Simplified characters in zh-CN.
class NotationPreference {
public:
    static NotationSystem Current();
    static NotationOptions Options();
    // The notation players of a language code expect.
    static NotationSystem DefaultFor(std::string_view languageCode);
    // Stores the choice with the player's settings and tells the listeners.
    static void Choose(NotationSystem system);
    // Raised after Choose, so that shown move lists redraw at once.
    static vx::Signal<NotationSystem>& Changed();
};

}  // namespace vexaquz
