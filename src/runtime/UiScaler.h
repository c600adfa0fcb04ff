#pragma once

#include <algorithm>
#include <cmath>

#include "runtime/Math.h"

namespace vx {

// Maps the reference resolution onto the screen. The scale is the geometric blend of the
// width ratio and the height ratio: match 0 follows the width, 1 the height, 0.5 between.
// Invariant: reference sizes are positive; match is in [0, 1].
class UiScaler {
public:
    static constexpr Vec2 REFERENCE{750, 1334};

    UiScaler() = default;
    UiScaler(Vec2 reference, float match) { Configure(reference, match); }

    void Configure(Vec2 reference, float match) {
        reference_ = {std::max(1.0f, reference.x), std::max(1.0f, reference.y)};
        match_ = std::clamp(match, 0.0f, 1.0f);
    }
    Vec2 Reference() const { return reference_; }
    float Match() const { return match_; }

    // Pixels per unit for a screen of the given pixel size.
    float ScaleFor(Vec2 screen) const {
        if (screen.x <= 0 || screen.y <= 0) return 1;
        float lw = std::log2(screen.x / reference_.x);
        float lh = std::log2(screen.y / reference_.y);
        return std::exp2(lw + (lh - lw) * match_);
    }
    // The screen's size in units.
    Vec2 CanvasSize(Vec2 screen) const {
        float s = ScaleFor(screen);
        return {screen.x / s, screen.y / s};
    }

private:
    Vec2 reference_ = REFERENCE;
    float match_ = 0;
};

}  // namespace vx
