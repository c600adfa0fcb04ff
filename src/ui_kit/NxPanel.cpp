/*
 * Draws a rounded panel by one of two routes, chosen anew on each paint. Paint first counts how
 * long the pixel size has held; a steady, axis-aligned panel of moderate size gets a picture
 * rendered for those exact pixels, and other cases stretch a nine-slice. Textures from both routes
 * are cached in mutable members and dropped when the style or the renderer changes.
 */
#include "ui_kit/NxPanel.h"

#include <cmath>

namespace NxSdk {

void NxPanelPainter::SetStyle(const NxPanelStyle& style) {
    // An equal style keeps the cached textures, so setting the same style again costs no rebuild.
    if (style == style_) return;
    style_ = style;
    renderer_ = nullptr;
    body_ = {};
    shadow_ = {};
    exactBody_ = exactShadow_ = nullptr;
}

void NxPanelPainter::Paint(vx::DrawContext& ctx, const vx::Affine& world, const vx::Rect& local,
                           float opacity, vx::Color tint) const {
    if (local.w <= 0 || local.h <= 0) return;
    vx::Color c = tint;
    // Opacity scales only the alpha: 255 at opacity 0.5 becomes 128. A result of 0 draws nothing.
    c.a = uint8_t(std::lround(tint.a * opacity));
    if (c.a == 0) return;
    // Textures got from one renderer are not used with another, so a change drops them.
    if (renderer_ != &ctx.renderer) {
        renderer_ = &ctx.renderer;
        body_ = shadow_ = {};
        exactBody_ = exactShadow_ = nullptr;
    }
    // At rest a panel draws a picture of its exact size, copied texel for texel; while its size
    // or scale moves (tweens, a growing bar) it draws the shared nine-slice instead.
    float scale = world.ScaleFactor();
    int pw = int(std::lround(local.w * scale)), ph = int(std::lround(local.h * scale));
    // The first draw at a new size sets the count to 0, the second to 1 and the third to 2, so the
    // exact picture starts with the third draw. Any size change starts over.
    if (pw != lastWidth_ || ph != lastHeight_) {
        lastWidth_ = pw;
        lastHeight_ = ph;
        steadyDraws_ = 0;
    } else if (steadyDraws_ < STEADY_DRAWS) {
        ++steadyDraws_;
    }
    bool exact = steadyDraws_ >= STEADY_DRAWS && world.IsAxisAligned() && pw > 0 && ph > 0 &&
                 pw <= MAX_EXACT && ph <= MAX_EXACT;
    if (exact) {
        if (!exactBody_ || exactBody_->Width() != pw || exactBody_->Height() != ph) {
            exactBody_ = NxSkin::Exact(ctx.renderer, style_, pw, ph, scale, false);
            exactShadow_ =
                style_.shadowBlur > 0 ? NxSkin::Exact(ctx.renderer, style_, pw, ph, scale, true) : nullptr;
            exactInset_ = NxSkin::OpaqueInset(style_, pw, ph, scale);
        }
        // Uses the rounded pixel size turned back into units, so one texel lands on one pixel:
        // 100.3 units at scale 1 draw as 100.
        vx::Rect body{local.x, local.y, float(pw) / scale, float(ph) / scale};
        if (exactShadow_) {
            // The shadow follows the panel's alpha but not its tint.
            vx::Color sc = vx::Color::White();
            sc.a = c.a;
            float m = float(NxSkin::ShadowMargin(style_, scale)) / scale;
            vx::Rect r{local.x - m + style_.shadowOffset.x, local.y - m + style_.shadowOffset.y,
                       float(exactShadow_->Width()) / scale, float(exactShadow_->Height()) / scale};
            // Under a fully opaque body most of the shadow never shows: only its rim is drawn.
            if (c.a == 255 && exactInset_ >= 0)
                NxSkin::DrawShadowAround(ctx.renderer, *exactShadow_, world, r, body, pw, ph, exactInset_,
                                         sc);
            else
                ctx.renderer.DrawTexture(*exactShadow_, {}, world, r, sc);
        }
        ctx.renderer.DrawTexture(*exactBody_, {}, world, body, c);
        return;
    }
    // A shape too short for straight sides takes the picture whose gradient spans it all.
    bool whole = local.h <= 2 * style_.radius + 1;
    if (!body_.texture || whole != wholeHeight_) {
        wholeHeight_ = whole;
        body_ = NxSkin::Panel(ctx.renderer, style_, whole);
        shadow_ = style_.shadowBlur > 0 ? NxSkin::Shadow(ctx.renderer, style_) : NxSkin::Slices{};
    }
    const float perUnit = NxSkin::TEXELS_PER_UNIT;
    if (shadow_.texture) {
        vx::Color sc = vx::Color::White();
        sc.a = c.a;
        // The shadow reaches two blur widths past each side: a blur of 10 around a 200 by 100
        // panel covers 240 by 140 before the offset.
        float grow = 2 * style_.shadowBlur;
        vx::Rect r{local.x - grow + style_.shadowOffset.x, local.y - grow + style_.shadowOffset.y,
                   local.w + 2 * grow, local.h + 2 * grow};
        NxSkin::DrawNineSlice(ctx.renderer, shadow_, world, r, shadow_.corner / perUnit, sc);
    }
    NxSkin::DrawNineSlice(ctx.renderer, body_, world, local, body_.corner / perUnit, c);
}

}  // namespace NxSdk
