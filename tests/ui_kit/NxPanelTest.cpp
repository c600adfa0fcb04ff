/*
 * Checks that the shortcuts in panel drawing do not show in the picture. One test holds the opaque
 * cross reported by NxSkin::OpaqueInset against the alpha of the exact panel image. The other
 * compares frames painted by NxPanelPainter with frames put together from the complete shadow and
 * body textures. Both run over the list from Styles, at several sizes or positions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/SoftRenderer.h"
#include "runtime/DrawContext.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxSkin.h"
#include "ui_kit/NxUiTheme.h"

namespace {

using NxSdk::NxPanelStyle;
using NxSdk::NxSkin;

struct StyleCase {
    const char* name;
    NxPanelStyle style;
};

std::vector<StyleCase> Styles() {
    NxPanelStyle see = NxSdk::NxTheme::Row();
    // A bottom colour with alpha 200 leaves no fully opaque cross, so OpaqueInset has to answer -1
    // for this style.
    see.fillBottom.a = 200;
    return {{"row", NxSdk::NxTheme::Row()},
            {"card", NxSdk::NxTheme::Card()},
            {"button", NxSdk::NxTheme::ButtonPrimary()},
            {"band", NxSdk::NxTheme::TitleBand()},
            {"dot", NxSdk::NxTheme::Round(NxSdk::NxTheme::RED, NxSdk::NxTheme::GOLD, 18)},
            {"seeThrough", see}};
}

TEST(NxSkinTest, TheOpaqueCrossOfAPanelPictureIsOpaque) {
    struct Size {
        int w, h;
        float k;
    };
    for (const StyleCase& c : Styles()) {
        for (Size s : {Size{710, 112, 1}, Size{300, 96, 1.44f}, Size{36, 36, 1}, Size{41, 500, 0.5f}}) {
            int inset = NxSkin::OpaqueInset(c.style, s.w, s.h, s.k);
            if (std::string(c.name) == "seeThrough") {
                EXPECT_EQ(inset, -1);
                continue;
            }
            // A negative inset claims no opaque area, so there is nothing to compare.
            if (inset < 0) continue;
            vx::Image img = NxSkin::ExactPanelImage(c.style, s.w, s.h, s.k);
            // The outermost ring of pixels is left out of the check.
            for (int y = 1; y < s.h - 1; ++y) {
                for (int x = 1; x < s.w - 1; ++x) {
                    // The cross is a full-width band joined with a full-height band; only the four
                    // corner squares of side inset fall outside. With an inset of 10, a 36 x 36
                    // picture has x or y from 10 to 25 in it.
                    bool inCross = (y >= inset && y < s.h - inset) || (x >= inset && x < s.w - inset);
                    if (!inCross) continue;
                    ASSERT_EQ(img.At(x, y).a, 255)
                        << c.name << " " << s.w << "x" << s.h << " at " << x << "," << y;
                }
            }
        }
    }
}

// A panel at rest draws only the rim of its shadow: the frame must be the one it gives with the
// whole shadow under the body (up to the renderer's rounding of one step).
TEST(NxSkinTest, APanelAtRestLooksAsWithItsWholeShadow) {
    vx::SoftRenderer renderer(420, 260);
    vx::DrawContext ctx{renderer};
    const vx::Color back{60, 90, 140, 255};
    for (const StyleCase& c : Styles()) {
        // The positions include fractions of a pixel and panels cut by the frame: at -12.5 the
        // body starts at -12.5 + 8 * 1.25 = -2.5, left of the edge.
        for (vx::Vec2 at : {vx::Vec2{30, 40}, vx::Vec2{-12.5f, 17.5f}, vx::Vec2{300.5f, 200.25f}}) {
            const float scale = 1.25f;
            vx::Affine world{scale, 0, 0, scale, at.x, at.y};
            vx::Rect local{8, 6, 240, 120};
            NxSdk::NxPanelPainter painter(c.style);
            for (int i = 0; i < 3; ++i) {  // at rest from the third draw on
                renderer.BeginFrame(back);
                painter.Paint(ctx, world, local, 1, vx::Color::White());
            }
            vx::Image drawn = renderer.ReadPixels();

            renderer.BeginFrame(back);
            // The textures are made in screen pixels: 240 x 120 at scale 1.25 gives 300 x 150.
            int pw = int(std::lround(local.w * scale)), ph = int(std::lround(local.h * scale));
            if (c.style.shadowBlur > 0) {
                auto shadow = NxSkin::Exact(renderer, c.style, pw, ph, scale, true);
                // The margin comes in pixels and is divided by the scale because the rectangle is
                // in local units. It widens the shadow around the body before the style's offset
                // shifts it.
                float m = float(NxSkin::ShadowMargin(c.style, scale)) / scale;
                vx::Rect r{local.x - m + c.style.shadowOffset.x, local.y - m + c.style.shadowOffset.y,
                           float(shadow->Width()) / scale, float(shadow->Height()) / scale};
                renderer.DrawTexture(*shadow, {}, world, r, vx::Color::White());
            }
            auto body = NxSkin::Exact(renderer, c.style, pw, ph, scale, false);
            // Drawn after the shadow so that it covers the middle. Dividing the pixel size by the
            // scale maps one texture pixel to one screen pixel.
            renderer.DrawTexture(*body, {}, world, {local.x, local.y, float(pw) / scale, float(ph) / scale},
                                 vx::Color::White());
            vx::Image whole = renderer.ReadPixels();

            // Keeps the largest difference of a colour channel over the frame; alpha is not
            // compared.
            int worst = 0;
            for (int y = 0; y < drawn.Height(); ++y)
                for (int x = 0; x < drawn.Width(); ++x) {
                    vx::Color a = drawn.At(x, y), b = whole.At(x, y);
                    worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                }
            EXPECT_LE(worst, 1) << c.name << " at " << at.x << "," << at.y;
        }
    }
}

}  // namespace
