/*
 * Paints shapes, text and other pictures onto a grid of float colours. A shape is a function
 * giving a signed distance and a fill is a function giving a colour; Paint samples both at pixel
 * centres and turns the distance into coverage. Paint, PaintMask and Draw all end in Over, which
 * blends one pixel and ignores those outside the canvas. Text becomes a coverage mask first, which
 * Blur and Shift can rework before PaintMask colours it. ToImage rounds the result to bytes, and
 * Png returns an empty string if encoding fails.
 */
#include "Canvas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "common/NxImageCodec.h"

namespace vexaquz::art {

Rgba Hex(unsigned rgb, float a) {
    return {((rgb >> 16) & 0xff) / 255.0F, ((rgb >> 8) & 0xff) / 255.0F, (rgb & 0xff) / 255.0F, a};
}

Rgba Lerp(Rgba x, Rgba y, float t) {
    t = std::clamp(t, 0.0F, 1.0F);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

Rgba Scale(Rgba c, float k) {
    if (k <= 1) return {c.r * k, c.g * k, c.b * k, c.a};
    // Above 1, k moves the colour towards white instead of multiplying it: 0.2 with k = 1.5
    // becomes 0.2 + 0.8 * 0.5 = 0.6, and k of 2 or more gives white.
    const float t = std::min(1.0F, k - 1);
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

Canvas::Canvas(int w, int h, Rgba fill) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, fill) {}

void Canvas::Over(int x, int y, Rgba c, float coverage) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    const float a = std::clamp(c.a * coverage, 0.0F, 1.0F);
    if (a <= 0) return;
    Rgba& d = px_[static_cast<size_t>(y) * w_ + x];
    // Straight alpha needs the colours weighted by their alphas and then divided by the new alpha.
    // Half-covered white gives grey 0.5 on opaque black, but stays pure white with alpha 0.5 on a
    // clear pixel, so soft edges pick up no dark fringe.
    const float outA = a + d.a * (1 - a);
    if (outA <= 0) return;
    d.r = (c.r * a + d.r * d.a * (1 - a)) / outA;
    d.g = (c.g * a + d.g * d.a * (1 - a)) / outA;
    d.b = (c.b * a + d.b * d.a * (1 - a)) / outA;
    d.a = outA;
}

void Canvas::Paint(const Sdf& sdf, const Shader& shader, float feather, int x0, int y0, int x1, int y1) {
    // A negative x1 or y1 means the canvas edge, and both are exclusive. A box tighter than the
    // shape cuts its soft edge off hard.
    if (x1 < 0) x1 = w_;
    if (y1 < 0) y1 = h_;
    x0 = std::max(0, x0), y0 = std::max(0, y0), x1 = std::min(w_, x1), y1 = std::min(h_, y1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const float fx = x + 0.5F, fy = y + 0.5F;
            const float d = sdf(fx, fy);
            // The ramp is centred on the outline: with feather 1, d = -0.5 gives full coverage, 0
            // gives half and 0.5 none. Feather must be positive.
            const float cov = std::clamp(0.5F - d / feather, 0.0F, 1.0F);
            if (cov > 0) Over(x, y, shader(fx, fy), cov);
        }
}

void Canvas::Paint(const Sdf& sdf, Rgba colour, float feather) {
    Paint(sdf, Solid(colour), feather);
}

void Canvas::PaintMask(const std::vector<float>& mask, const Shader& shader, float opacity) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            // The size is not checked, so the mask must hold w_ * h_ values, as those from
            // TextMask do.
            const float m = mask[static_cast<size_t>(y) * w_ + x];
            if (m > 0) Over(x, y, shader(x + 0.5F, y + 0.5F), m * opacity);
        }
}

void Canvas::Draw(const Canvas& other, int dx, int dy, float opacity) {
    for (int y = 0; y < other.H(); ++y)
        for (int x = 0; x < other.W(); ++x) {
            Rgba c = other.At(x, y);
            Over(x + dx, y + dy, c, opacity);
        }
}

void Canvas::Clip(const Sdf& sdf) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const float cov = std::clamp(0.5F - sdf(x + 0.5F, y + 0.5F), 0.0F, 1.0F);
            px_[static_cast<size_t>(y) * w_ + x].a *= cov;
        }
}

std::vector<float> Canvas::TextMask(TTF_Font* font, const std::string& utf8, float cx, float cy,
                                    int outline) const {
    std::vector<float> mask(static_cast<size_t>(w_) * h_, 0);
    if (!font || utf8.empty()) return mask;
    TTF_SetFontOutline(font, outline);
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    // The outline is a setting of the caller's font object, so it is reset before the early
    // returns below; otherwise later text in this font would be stroked too.
    TTF_SetFontOutline(font, 0);
    if (!s) return mask;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return mask;
    // Centre on the glyphs' ink, not the line box: CJK faces sit high in their ascent.
    int minX = rgba->w, minY = rgba->h, maxX = -1, maxY = -1;
    const auto* p = static_cast<const uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y)
        for (int x = 0; x < rgba->w; ++x)
            if (p[y * rgba->pitch + x * 4 + 3] > 8) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    if (maxX >= 0) {
        // The + 1 finds the middle between the ink's outer edges: ink in columns 2 to 5 has its
        // middle at 4, so cx = 10 gives a shift of 6 and the ink lands in 8 to 11. If no pixel
        // passed the threshold, maxX is still -1 and the mask stays empty.
        const int ox = static_cast<int>(std::lround(cx - (minX + maxX + 1) / 2.0F));
        const int oy = static_cast<int>(std::lround(cy - (minY + maxY + 1) / 2.0F));
        for (int y = 0; y < rgba->h; ++y)
            for (int x = 0; x < rgba->w; ++x) {
                const int tx = x + ox, ty = y + oy;
                if (tx < 0 || ty < 0 || tx >= w_ || ty >= h_) continue;
                mask[static_cast<size_t>(ty) * w_ + tx] = p[y * rgba->pitch + x * 4 + 3] / 255.0F;
            }
    }
    SDL_FreeSurface(rgba);
    return mask;
}

std::vector<float> Canvas::Blur(const std::vector<float>& mask, int r) const {
    std::vector<float> a = mask, b(mask.size());
    if (r <= 0) return a;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                float s = 0;
                int n = 0;
                for (int k = -r; k <= r; ++k) {
                    int xx = x + k;
                    if (xx < 0 || xx >= w_) continue;
                    s += a[static_cast<size_t>(y) * w_ + xx], ++n;
                }
                // Dividing by the number of cells inside the canvas, not by 2r + 1, stops the mask
                // fading towards the border.
                b[static_cast<size_t>(y) * w_ + x] = s / n;
            }
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                float s = 0;
                int n = 0;
                for (int k = -r; k <= r; ++k) {
                    int yy = y + k;
                    if (yy < 0 || yy >= h_) continue;
                    s += b[static_cast<size_t>(yy) * w_ + x], ++n;
                }
                a[static_cast<size_t>(y) * w_ + x] = s / n;
            }
    }
    return a;
}

std::vector<float> Canvas::Shift(const std::vector<float>& mask, int dx, int dy) const {
    std::vector<float> out(mask.size(), 0);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            int sx = x - dx, sy = y - dy;
            if (sx >= 0 && sy >= 0 && sx < w_ && sy < h_)
                out[static_cast<size_t>(y) * w_ + x] = mask[static_cast<size_t>(sy) * w_ + sx];
        }
    return out;
}

vx::Image Canvas::ToImage() const {
    vx::Image img(w_, h_);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const Rgba c = At(x, y);
            auto ch = [](float v) {
                return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0F, 1.0F) * 255.0F));
            };
            img.Set(x, y, {ch(c.r), ch(c.g), ch(c.b), ch(c.a)});
        }
    return img;
}

std::string Canvas::Png() const {
    return NxSdk::NxImageCodec::EncodePng(ToImage()).value_or("");
}

Sdf Circle(float cx, float cy, float r) {
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}

Sdf RoundRect(float x0, float y0, float w, float h, float radius) {
    // hx and hy are the half sizes of an inner box that the radius grows back. For 100 x 40 with
    // radius 10 they are 40 and 10: the middle of the right side gives 10 - 10 = 0, and the centre
    // gives -10 - 10 = -20.
    const float cx = x0 + w / 2, cy = y0 + h / 2, hx = w / 2 - radius, hy = h / 2 - radius;
    return [=](float x, float y) {
        const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
        const float ox = std::max(qx, 0.0F), oy = std::max(qy, 0.0F);
        return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0F) - radius;
    };
}

Sdf Segment(float ax, float ay, float bx, float by, float halfWidth) {
    return [=](float x, float y) {
        const float px = x - ax, py = y - ay, vx = bx - ax, vy = by - ay;
        const float len2 = vx * vx + vy * vy;
        // Clamping to the two ends gives round caps, and a segment of no length becomes a disc
        // instead of dividing by zero.
        const float t = len2 > 0 ? std::clamp((px * vx + py * vy) / len2, 0.0F, 1.0F) : 0.0F;
        return std::hypot(px - vx * t, py - vy * t) - halfWidth;
    };
}

Sdf Polygon(std::vector<std::pair<float, float>> pts) {
    return [pts = std::move(pts)](float x, float y) {
        float d = 1e9F;
        bool inside = false;
        const size_t n = pts.size();
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const auto [xi, yi] = pts[i];
            const auto [xj, yj] = pts[j];
            const float ex = xj - xi, ey = yj - yi, wx = x - xi, wy = y - yi;
            const float len2 = ex * ex + ey * ey;
            const float t = len2 > 0 ? std::clamp((wx * ex + wy * ey) / len2, 0.0F, 1.0F) : 0.0F;
            d = std::min(d, std::hypot(wx - ex * t, wy - ey * t));
            // Even-odd test: each edge crossed to the right of the point flips inside. Level edges
            // fail the first comparison, so the division by yj - yi is never by zero.
            if (((yi > y) != (yj > y)) && (x < (xj - xi) * (y - yi) / (yj - yi) + xi)) inside = !inside;
        }
        return inside ? -d : d;
    };
}

Sdf Ring(const Sdf& shape, float halfWidth) {
    return [=](float x, float y) { return std::fabs(shape(x, y)) - halfWidth; };
}

Sdf Union(const Sdf& a, const Sdf& b) {
    return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

Sdf Subtract(const Sdf& a, const Sdf& b) {
    // Negating b swaps its inside and outside. The sign is right everywhere, but near the corners
    // of combined shapes the value can differ from the true distance.
    return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}

Sdf Intersect(const Sdf& a, const Sdf& b) {
    return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}

namespace {
float Hash(int x, int y, unsigned seed) {
    unsigned h =
        static_cast<unsigned>(x) * 374761393U + static_cast<unsigned>(y) * 668265263U + seed * 2246822519U;
    h = (h ^ (h >> 13)) * 1274126177U;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffff) / 16777215.0F;
}
}  // namespace

float Noise(float x, float y, unsigned seed) {
    // A plain cast would round negative coordinates towards zero; floor puts -0.3 in cell -1 with
    // fx = 0.7.
    const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    const float fx = x - xi, fy = y - yi;
    const float u = fx * fx * (3 - 2 * fx), v = fy * fy * (3 - 2 * fy);
    const float a = Hash(xi, yi, seed), b = Hash(xi + 1, yi, seed), c = Hash(xi, yi + 1, seed),
                d = Hash(xi + 1, yi + 1, seed);
    return a + (b - a) * u + (c - a) * v + (a - b - c + d) * u * v;
}

float Fbm(float x, float y, unsigned seed, int octaves) {
    float sum = 0, amp = 0.5F, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        // The weights halve per octave, so four of them sum to 0.9375, and dividing by norm brings
        // the result back to 0..1. At least one octave is needed.
        sum += amp * Noise(x, y, seed + i * 17);
        norm += amp;
        x *= 2.03F, y *= 2.03F, amp *= 0.5F;
    }
    return sum / norm;
}

Shader Solid(Rgba c) {
    return [=](float, float) { return c; };
}

Shader Vertical(float y0, float y1, Rgba top, Rgba bottom) {
    return [=](float, float y) { return Lerp(top, bottom, (y - y0) / std::max(1.0F, y1 - y0)); };
}

Shader Radial(float cx, float cy, float r, Rgba inner, Rgba outer) {
    return [=](float x, float y) { return Lerp(inner, outer, std::hypot(x - cx, y - cy) / r); };
}

Shader Wood(Rgba light, Rgba dark, unsigned seed, float scale) {
    return [=](float x, float y) {
        // Long streaks along x, gently bent; a few darker growth rings and fine pores.
        const float warp = Fbm(x / (320 * scale), y / (90 * scale), seed) * 5.0F;
        // One ring cycle is about 53 pixels at scale 1 (11 * 2 pi / 1.3), and warp, at most 5, can
        // push a ring by roughly one cycle.
        const float rings = 0.5F + 0.5F * std::sin((y / (11.0F * scale) + warp) * 1.3F);
        const float fine = Fbm(x / (90 * scale), y / (1.6F * scale), seed + 5, 3);
        const float t = std::clamp(0.45F * std::pow(rings, 3.0F) + 0.55F * fine, 0.0F, 1.0F);
        return Lerp(light, dark, t * 0.75F);
    };
}

}  // namespace vexaquz::art
