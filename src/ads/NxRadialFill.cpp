/*
 * Turns a fraction into a ring of small rotated rectangles. SetFill stores the fraction,
 * LitSegments turns it into a count, and Draw colours that many segments as lit, reading the
 * node's rectangle afresh on each call.
 */
#include "ads/NxRadialFill.h"

#include <algorithm>
#include <cmath>

#include "runtime/DrawContext.h"
#include "runtime/Renderer.h"

namespace NxSdk {

void NxRadialFill::SetFill(float fill) {
    // NaN and infinities become 0, so the value LitSegments converts to int is finite.
    fill_ = std::isfinite(fill) ? std::clamp(fill, 0.0F, 1.0F) : 0.0F;
}

int NxRadialFill::LitSegments() const {
    // Rounds up, so 0.01 (0.48 segments) lights one; the small subtraction keeps 12.00001 at 12.
    return static_cast<int>(std::ceil(fill_ * SEGMENTS - 1e-4F));
}

void NxRadialFill::Draw(vx::DrawContext& ctx, const vx::Affine& world, float opacity) const {
    const vx::Rect r = LocalRect();
    const float radius = std::min(r.w, r.h) / 2 - thickness / 2;
    if (radius <= 0) return;
    const vx::Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
    const float arc = 2 * 3.14159265F * radius / SEGMENTS;
    const float width = std::max(1.0F, arc * 0.7F);
    const int lit = LitSegments();
    for (int i = 0; i < SEGMENTS; ++i) {
        // The half step centres segments in their slots: the first sits at 3.75 degrees.
        const float degrees = 360.0F * (static_cast<float>(i) + 0.5F) / SEGMENTS;
        const float a = degrees * 3.14159265F / 180;
        const vx::Vec2 at{centre.x + radius * std::sin(a), centre.y - radius * std::cos(a)};
        vx::Color c = i < lit ? colorFill : colorEmpty;
        c.a = static_cast<uint8_t>(std::lround(c.a * std::clamp(opacity, 0.0F, 1.0F)));
        const vx::Affine place = world * vx::Affine::Make(at, degrees, {1, 1});
        ctx.renderer.FillRect(place, {-width / 2, -thickness / 2, width, thickness}, c);
    }
}

}  // namespace NxSdk
