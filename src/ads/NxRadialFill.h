#pragma once

#include <string>

#include "runtime/Node.h"

namespace NxSdk {

// A ring of segments around the node's centre, lit clockwise from the top for the fraction
// `fill` (0..1) and dimmed for the rest: the radial fill of a countdown. Drawn with rectangles,
// so it needs no picture and allocates nothing per frame.
class NxRadialFill : public vx::Node {
public:
    static constexpr int SEGMENTS = 48;

    explicit NxRadialFill(std::string name = "NxRadialFill") : vx::Node(std::move(name)) {}

    vx::Color colorFill = vx::Color::Hex(0xFFE6A6);
    vx::Color colorEmpty{255, 255, 255, 50};
    float thickness = 10;

    void SetFill(float fill);
    float Fill() const { return fill_; }
    // Segments lit for the current fill.
    int LitSegments() const;

    void Draw(vx::DrawContext& ctx, const vx::Affine& world, float opacity) const override;

private:
    float fill_ = 1;
};

}  // namespace NxSdk
