/*
 * Paints rounded panels and soft shadows into images on the CPU and shares the resulting textures
 * between users of the same style. There are two routes: nine-slice pictures that stretch to
 * different sizes, and exact pictures made for one size in texels. Both look in a cache first and
 * render only on a miss. The caches hold weak pointers, so a texture lives as long as a caller
 * keeps it, and they have no lock, so calls that use them must not overlap between threads.
 */
#include "ui_kit/NxSkin.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

namespace NxSdk {
namespace {

// Signed distance from p to a rounded box centred at c with half extent h and corner radius r.
float RoundedBoxDistance(vx::Vec2 p, vx::Vec2 c, vx::Vec2 h, float r) {
    float qx = std::fabs(p.x - c.x) - (h.x - r);
    float qy = std::fabs(p.y - c.y) - (h.y - r);
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    // Negative inside, zero on the edge, positive outside. For a half extent of 50 and radius 10,
    // the centre gives -50 and the box's sharp corner about 4.1, which is why the corner stays
    // empty.
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

float SmoothStep(float e0, float e1, float x) {
    // e0 and e1 must differ, or this divides by zero.
    float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

struct FColor {
    float r, g, b, a;
};
FColor ToF(vx::Color c) {
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}
FColor Mix(FColor x, FColor y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
vx::Color ToByte(FColor c) {
    // Clamping first keeps the rounded value within 0 to 255, so the cast cannot wrap; 0.5 becomes
    // 128.
    auto b = [](float v) { return uint8_t(std::lround(Clamp01(v) * 255)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

using Key = std::tuple<const vx::Renderer*, int, std::vector<float>>;

// Turns a style into numbers for the cache keys. A new style value that affects the picture has to
// be added here, or styles that differ only in it would share one texture.
std::vector<float> Fields(const NxPanelStyle& s) {
    auto c = [](vx::Color k) {
        return float(uint32_t(k.r) << 24 | uint32_t(k.g) << 16 | uint32_t(k.b) << 8 | k.a);
    };
    return {s.radius,         c(s.fillTop),     c(s.fillBottom),     s.border,
            c(s.borderColor), s.highlight,      c(s.highlightColor), s.shadowBlur,
            s.shadowOffset.x, s.shadowOffset.y, c(s.shadowColor)};
}

std::map<Key, std::weak_ptr<vx::Texture>>& Cache() {
    static std::map<Key, std::weak_ptr<vx::Texture>> cache;
    return cache;
}

// kind: 0 panel, 1 panel with the gradient over its whole height, 2 shadow.
using ExactKey = std::tuple<const vx::Renderer*, bool, int, int, float, std::vector<float>>;

std::map<ExactKey, std::weak_ptr<vx::Texture>>& ExactCache() {
    static std::map<ExactKey, std::weak_ptr<vx::Texture>> cache;
    return cache;
}

NxSkin::Slices Cached(vx::Renderer& renderer, const NxPanelStyle& style, int kind) {
    auto& cache = Cache();
    Key key{&renderer, kind, Fields(style)};
    NxSkin::Slices out;
    if (auto it = cache.find(key); it != cache.end()) {
        // lock() takes a share in the texture, so it cannot expire between the check and its use.
        if (auto tex = it->second.lock()) {
            out.texture = std::move(tex);
            // The corner is not stored in the cache but recovered from the width, which is 2 *
            // corner + CENTRE for panels and shadows alike. Changing the picture layout means
            // changing this too.
            out.corner = (out.texture->Width() - NxSkin::CENTRE) / 2;
            return out;
        }
    }
    // Drop entries of textures nobody holds any more before adding one.
    std::erase_if(cache, [](const auto& e) { return e.second.expired(); });
    vx::Image image = kind == 2 ? NxSkin::ShadowImage(style, &out.corner)
                                : NxSkin::PanelImage(style, &out.corner, kind == 1);
    out.texture = renderer.CreateTexture(image);
    cache[key] = out.texture;
    return out;
}

}  // namespace

namespace {

// A rounded panel of w x h texels at k texels per unit; the fill gradient runs from row g0 to g1.
vx::Image RenderPanel(const NxPanelStyle& style, int w, int h, float k, float g0, float g1) {
    vx::Image img(w, h);
    // Limited to half the shorter side, so a radius of 30 on a height of 40 becomes 20 and the
    // ends turn into half circles.
    float radius = std::min(std::max(0.0f, style.radius) * k, std::min(w, h) / 2.0f);
    float border = std::max(0.0f, style.border) * k;
    float band = std::max(0.0f, style.highlight) * k;
    vx::Vec2 centre{w / 2.0f, h / 2.0f}, half{w / 2.0f, h / 2.0f};
    FColor top = ToF(style.fillTop), bottom = ToF(style.fillBottom), ring = ToF(style.borderColor);
    FColor sheen = ToF(style.highlightColor);
    float span = std::max(1.0f, g1 - g0);
    for (int y = 0; y < h; ++y) {
        // Sampled at the texel's middle; rows before g0 take the top colour and rows after g1 the
        // bottom one.
        FColor fill = Mix(top, bottom, Clamp01((y + 0.5f - g0) / span));
        if (band > 0) {
            float into = y + 0.5f - border;
            if (into >= 0 && into < band) {
                // The sheen is strongest just under the border and fades downwards: with a band of
                // 4 texels, a row 1 texel in gets three quarters of its alpha. The fill's own
                // alpha is kept, which OpaqueInset relies on.
                float wgt = (1 - into / band) * sheen.a;
                fill = Mix(fill, {sheen.r, sheen.g, sheen.b, fill.a}, wgt);
            }
        }
        for (int x = 0; x < w; ++x) {
            float d = RoundedBoxDistance({x + 0.5f, y + 0.5f}, centre, half, radius);
            // Coverage falls from 1 to 0 over one texel across the edge: a distance of -0.5 gives
            // 1, 0 gives 0.5 and 0.5 gives 0.
            float outer = Clamp01(0.5f - d);
            if (outer <= 0) continue;
            FColor c = fill;
            // The same ramp moved inwards by the border width: with a border of 3, a distance of
            // -1 is pure ring colour and -5 pure fill.
            if (border > 0) c = Mix(ring, fill, Clamp01(0.5f - (d + border)));
            c.a *= outer;
            img.Set(x, y, ToByte(c));
        }
    }
    return img;
}

// The soft shadow of a w x h texel panel drawn `inset` texels inside a picture that is 2 * inset
// larger on each axis.
vx::Image RenderShadow(const NxPanelStyle& style, int w, int h, float k, int inset) {
    int tw = w + 2 * inset, th = h + 2 * inset;
    vx::Image img(tw, th);
    // The minimum keeps the fade range below from being empty. ShadowImage and ShadowMargin use
    // the same minimum, so that their inset fits this fade.
    float blur = std::max(0.5f, style.shadowBlur * k);
    float radius = std::min(std::max(0.0f, style.radius) * k, std::min(w, h) / 2.0f);
    vx::Vec2 centre{tw / 2.0f, th / 2.0f}, half{w / 2.0f, h / 2.0f};
    FColor c = ToF(style.shadowColor);
    for (int y = 0; y < th; ++y) {
        for (int x = 0; x < tw; ++x) {
            float d = RoundedBoxDistance({x + 0.5f, y + 0.5f}, centre, half, radius);
            // Full strength ends blur texels inside the edge and the shadow is gone at 1.5 * blur
            // outside. With a blur of 4 the edge itself has about 0.65, and the fade ends at 6,
            // within the inset of 8. The style's shadow offset is not applied here, so placing the
            // picture is up to the caller.
            float a = 1 - SmoothStep(-blur, blur * 1.5f, d);
            if (a <= 0) continue;
            img.Set(x, y, ToByte({c.r, c.g, c.b, c.a * a}));
        }
    }
    return img;
}

}  // namespace

vx::Image NxSkin::PanelImage(const NxPanelStyle& style, int* cornerOut, bool wholeHeight) {
    const float k = TEXELS_PER_UNIT;
    float radius = std::max(0.0f, style.radius) * k;
    float border = std::max(0.0f, style.border) * k;
    float band = std::max(0.0f, style.highlight) * k;
    // The corner must hold whatever may not stretch: the rounding, the border and the highlight
    // band. With a radius of 20, a border of 3 and a band of 6 texels, it is 20 + 2 = 22.
    int corner = int(std::ceil(std::max(radius, border + band))) + 2;
    int n = 2 * corner + CENTRE;
    if (cornerOut) *cornerOut = corner;
    // The gradient runs over the centre rows, which stretch with the panel's height.
    return wholeHeight ? RenderPanel(style, n, n, k, 0, float(n))
                       : RenderPanel(style, n, n, k, float(corner), float(corner + CENTRE));
}

vx::Image NxSkin::ShadowImage(const NxPanelStyle& style, int* cornerOut) {
    const float k = TEXELS_PER_UNIT;
    float radius = std::max(0.0f, style.radius) * k;
    float blur = std::max(0.5f, style.shadowBlur * k);
    int inset = int(std::ceil(2 * blur));
    // A square whose corners hold the rounded part and the blur around it.
    int inner = 2 * int(std::ceil(radius)) + CENTRE;
    vx::Image img = RenderShadow(style, inner, inner, k, inset);
    // Comes to the inset plus the rounded-up radius: a blur of 4 and a radius of 10 texels give 8
    // + 10 = 18.
    if (cornerOut) *cornerOut = (img.Width() - CENTRE) / 2;
    return img;
}

vx::Image NxSkin::ExactPanelImage(const NxPanelStyle& style, int width, int height, float texelsPerUnit) {
    return RenderPanel(style, std::max(1, width), std::max(1, height), texelsPerUnit, 0, float(height));
}

vx::Image NxSkin::ExactShadowImage(const NxPanelStyle& style, int width, int height, float texelsPerUnit) {
    return RenderShadow(style, std::max(1, width), std::max(1, height), texelsPerUnit,
                        ShadowMargin(style, texelsPerUnit));
}

// The exact shadow picture is larger than its panel by this many texels on each side, so whoever
// places it needs the same number. A blur of 3 units at 2 texels per unit gives 12.
int NxSkin::ShadowMargin(const NxPanelStyle& style, float texelsPerUnit) {
    return int(std::ceil(2 * std::max(0.5f, style.shadowBlur * texelsPerUnit)));
}

std::shared_ptr<vx::Texture> NxSkin::Exact(vx::Renderer& renderer, const NxPanelStyle& style, int width,
                                           int height, float texelsPerUnit, bool shadow) {
    auto& cache = ExactCache();
    // Rounding to thousandths keeps tiny differences in scale from making new textures. The
    // rounded value is also the one drawn with, so key and picture agree.
    float k = std::round(texelsPerUnit * 1000) / 1000;
    ExactKey key{&renderer, shadow, width, height, k, Fields(style)};
    if (auto it = cache.find(key); it != cache.end())
        if (auto tex = it->second.lock()) return tex;
    std::erase_if(cache, [](const auto& e) { return e.second.expired(); });
    vx::Image image =
        shadow ? ExactShadowImage(style, width, height, k) : ExactPanelImage(style, width, height, k);
    auto tex = renderer.CreateTexture(image);
    cache[key] = tex;
    return tex;
}

int NxSkin::OpaqueInset(const NxPanelStyle& style, int width, int height, float texelsPerUnit) {
    // The highlight is not checked because it leaves the alpha of the fill unchanged. The result
    // -1 means that no part can be counted on as opaque.
    bool opaque = style.fillTop.a == 255 && style.fillBottom.a == 255 &&
                  (style.border <= 0 || style.borderColor.a == 255);
    if (!opaque || width < 3 || height < 3) return -1;
    // Outside the corners a texel is fully covered up to the outermost row and column; one texel
    // of margin on every side keeps clear of the anti-aliased edge.
    float radius = std::min(std::max(0.0f, style.radius) * texelsPerUnit, std::min(width, height) / 2.0f);
    return int(std::ceil(radius)) + 1;
}

// Draws the shadow except where the opaque body will cover it, which saves blending hidden pixels.
// Only scale and translation of the matrix are used, so it must not be rotated, and neither scale
// may be zero. A negative inset, such as the -1 from OpaqueInset, would push a hole past the body
// and must not be passed.
void NxSkin::DrawShadowAround(vx::Renderer& renderer, const vx::Texture& shadow, const vx::Affine& world,
                              const vx::Rect& shadowLocal, const vx::Rect& bodyLocal, int bodyWidth,
                              int bodyHeight, int inset, vx::Color tint) {
    // Frame pixels, placed the way the renderer places a one-to-one copy.
    auto px = [&](float x) { return int(std::lround(world.a * x + world.tx)); };
    auto py = [&](float y) { return int(std::lround(world.d * y + world.ty)); };
    const int sx = px(shadowLocal.x), sy = py(shadowLocal.y);
    const int sw = shadow.Width(), sh = shadow.Height();
    const int bx = px(bodyLocal.x), by = py(bodyLocal.y);
    struct Box {
        int x0, y0, x1, y1;
    };
    // Two bars form a cross that avoids the round corners. A body of 100 x 60 at 0,0 with inset 10
    // gives a wide bar of x 1 to 99, y 10 to 50, and a tall one of x 10 to 90, y 1 to 59.
    const Box holes[2] = {{bx + 1, by + inset, bx + bodyWidth - 1, by + bodyHeight - inset},
                          {bx + inset, by + 1, bx + bodyWidth - inset, by + bodyHeight - 1}};
    auto piece = [&](int x0, int y0, int x1, int y1) {
        x0 = std::max(x0, sx), x1 = std::min(x1, sx + sw);
        if (x1 <= x0 || y1 <= y0) return;
        vx::Rect src{float(x0 - sx), float(y0 - sy), float(x1 - x0), float(y1 - y0)};
        // The inverse of px and py, so that the piece lands on whole pixels and texels are copied
        // one to one.
        vx::Rect dst{(float(x0) - world.tx) / world.a, (float(y0) - world.ty) / world.d, src.w / world.a,
                     src.h / world.d};
        renderer.DrawTexture(shadow, src, world, dst, tint);
    };
    // Bands between the holes' top and bottom edges; in each, what the holes leave of the row.
    std::vector<int> ys{sy, sy + sh};
    for (const Box& h : holes)
        for (int y : {h.y0, h.y1})
            if (y > sy && y < sy + sh) ys.push_back(y);
    std::sort(ys.begin(), ys.end());
    // Equal edges would only produce bands of no height.
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        int y0 = ys[i], y1 = ys[i + 1];
        // The holes nest across x (the cross's wide bar holds the tall one): the widest covering
        // this band is the gap.
        int gap0 = 0, gap1 = 0;
        for (const Box& h : holes) {
            // Bands are cut at the hole edges, so a hole covers a band fully or not at all. In the
            // example above, rows 1 to 10 leave out x 10 to 90, and rows 10 to 50 leave out x 1 to
            // 99.
            if (h.x1 <= h.x0 || h.y0 > y0 || h.y1 < y1) continue;
            if (h.x1 - h.x0 > gap1 - gap0) gap0 = h.x0, gap1 = h.x1;
        }
        if (gap1 <= gap0) {
            piece(sx, y0, sx + sw, y1);
        } else {
            piece(sx, y0, gap0, y1);
            piece(gap1, y0, sx + sw, y1);
        }
    }
}

// The returned Slices keep the texture alive. Hold on to them while the panel is in use; if nobody
// does, the next call has to render the picture again.
NxSkin::Slices NxSkin::Panel(vx::Renderer& renderer, const NxPanelStyle& style, bool wholeHeight) {
    return Cached(renderer, style, wholeHeight ? 1 : 0);
}

NxSkin::Slices NxSkin::Shadow(vx::Renderer& renderer, const NxPanelStyle& style) {
    return Cached(renderer, style, 2);
}

void NxSkin::DrawNineSlice(vx::Renderer& renderer, const Slices& slices, const vx::Affine& world,
                           const vx::Rect& local, float cornerUnits, vx::Color tint) {
    if (!slices.texture || local.w <= 0 || local.h <= 0 || tint.a == 0) return;
    // Corners shrink to fit a small target: 30 units on a width of 40 become 20, and the middle
    // column, now empty, is skipped below.
    float k = std::min({cornerUnits, local.w / 2, local.h / 2});
    float xs[4] = {local.x, local.x + k, local.x + local.w - k, local.x + local.w};
    float ys[4] = {local.y, local.y + k, local.y + local.h - k, local.y + local.h};
    if (world.IsAxisAligned()) {
        for (float& x : xs)
            x = (std::round(world.a * x + world.tx) - world.tx) / world.a;
        for (float& y : ys)
            y = (std::round(world.d * y + world.ty) - world.ty) / world.d;
    }
    float c = float(slices.corner);
    // Source edges count texels while the target edges are in local units, so the corner may be
    // drawn at a different size than it was painted.
    float us[4] = {0, c, c + CENTRE, 2 * c + CENTRE};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            vx::Rect dst{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
            if (dst.w <= 0 || dst.h <= 0) continue;
            vx::Rect src{us[col], us[row], us[col + 1] - us[col], us[row + 1] - us[row]};
            renderer.DrawTexture(*slices.texture, src, world, dst, tint);
        }
    }
}

}  // namespace NxSdk
