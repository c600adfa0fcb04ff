#pragma once

#include "runtime/Math.h"

namespace NxSdk {

// How a rounded panel looks: corner radius, a vertical fill gradient, an optional border ring,
// a light band along the inside of the top edge (the lacquer sheen of the kit's buttons) and an
// optional soft drop shadow. Sizes are in UI units.
struct NxPanelStyle {
    float radius = 24;
    vx::Color fillTop = vx::Color::White();
    vx::Color fillBottom = vx::Color::White();
    float border = 0;
    vx::Color borderColor = vx::Color::Black();
    float highlight = 0;  // height of the sheen band
    vx::Color highlightColor{255, 255, 255, 0};
    float shadowBlur = 0;  // 0: no shadow
    vx::Vec2 shadowOffset{0, 6};
    vx::Color shadowColor{0, 0, 0, 110};

    static NxPanelStyle Flat(vx::Color fill, float radius) {
        NxPanelStyle s;
        s.radius = radius;
        s.fillTop = s.fillBottom = fill;
        return s;
    }
    bool operator==(const NxPanelStyle&) const = default;
};

}  // namespace NxSdk
