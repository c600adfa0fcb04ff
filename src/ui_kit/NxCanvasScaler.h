#pragma once

#include "runtime/Node.h"

namespace NxSdk {

// Lays a UI root out at the reference resolution with its own width/height matching, the way a
// canvas scaler does: match 0 keeps the reference width on screen, 1 the reference height. The
// node is centred in its parent (which spans the screen) and scaled so its size in units is the
// screen's size at that matching. Off a stage, the node simply stretches over its parent.
class NxCanvasScaler {
public:
    NxCanvasScaler() = delete;
    static void Apply(vx::Node& node, float match);
};

}  // namespace NxSdk
