#include "ui_kit/NxPanel.h"

#include <cmath>

namespace NxSdk {

void NxPanelPainter::SetStyle(const NxPanelStyle& style) {
    if (style == style_) return;
    style_ = style;
    renderer_ = nullptr;
    body_ = {};
    shadow_ = {};
}

void NxPanelPainter::Paint(vx::DrawContext& ctx, const vx::Affine& world, const vx::Rect& local,
                           float opacity, vx::Color tint) const {
    if (local.w <= 0 || local.h <= 0) return;
    // A shape too short for straight sides takes the picture whose gradient spans it all.
    bool whole = local.h <= 2 * style_.radius + 1;
    if (renderer_ != &ctx.renderer || !body_.texture || whole != wholeHeight_) {
        renderer_ = &ctx.renderer;
        wholeHeight_ = whole;
        body_ = NxSkin::Panel(ctx.renderer, style_, whole);
        shadow_ = style_.shadowBlur > 0 ? NxSkin::Shadow(ctx.renderer, style_) : NxSkin::Slices{};
    }
    const float perUnit = NxSkin::TEXELS_PER_UNIT;
    if (shadow_.texture) {
        vx::Color c = vx::Color::White();
        c.a = uint8_t(std::lround(tint.a * opacity));
        float grow = 2 * style_.shadowBlur;
        vx::Rect r{local.x - grow + style_.shadowOffset.x, local.y - grow + style_.shadowOffset.y,
                   local.w + 2 * grow, local.h + 2 * grow};
        NxSkin::DrawNineSlice(ctx.renderer, shadow_, world, r, shadow_.corner / perUnit, c);
    }
    vx::Color c = tint;
    c.a = uint8_t(std::lround(tint.a * opacity));
    NxSkin::DrawNineSlice(ctx.renderer, body_, world, local, body_.corner / perUnit, c);
}

}  // namespace NxSdk
