/*
 * Rasterises simple shapes by distance. Each drawing method walks the shape's bounding box,
 * clipped to the surface, measures how far each pixel centre lies from the shape's edge, and
 * passes 0.5 minus that distance to Blend as coverage, which gives a one-pixel soft edge. Blend
 * clamps the coverage and does the compositing; the mask instead rewrites alpha directly. Hash,
 * ArtNoise and ArtFbm build on one another to supply repeatable texture.
 */
#include "board/view/BoardCanvas.h"

#include <algorithm>
#include <cmath>

namespace vexaquz {

namespace {

float Clamp01(float v) {
    return std::clamp(v, 0.0F, 1.0F);
}

float SegmentDistance(vx::Vec2 p, vx::Vec2 a, vx::Vec2 b) {
    const vx::Vec2 ab = b - a;
    const vx::Vec2 ap = p - a;
    const float len2 = ab.x * ab.x + ab.y * ab.y;
    // t is the position of the nearest point along the segment. Clamping it to 0..1 makes
    // distances beyond an end count from that end, which is what rounds the ends of lines. A
    // segment of length zero uses a itself and avoids the division.
    const float t = len2 > 0 ? Clamp01((ap.x * ab.x + ap.y * ab.y) / len2) : 0.0F;
    const vx::Vec2 q = a + ab * t;
    return (p - q).Length();
}

// Distance from p to a rounded rectangle's edge, negative inside.
float RoundedRectDistance(vx::Vec2 p, vx::Rect r, float radius) {
    const vx::Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
    // The rectangle is shrunk by the radius and the distance to that core is reduced by the radius
    // again. For a 20 by 10 rectangle with radius 2, half is (8, 3); at the centre d is (-8, -3),
    // and the result is -3 - 2 = -5, the distance to the nearest long side.
    const vx::Vec2 half{r.w / 2 - radius, r.h / 2 - radius};
    const vx::Vec2 d{std::fabs(p.x - centre.x) - half.x, std::fabs(p.y - centre.y) - half.y};
    const vx::Vec2 outside{std::max(d.x, 0.0F), std::max(d.y, 0.0F)};
    return outside.Length() + std::min(std::max(d.x, d.y), 0.0F) - radius;
}

unsigned Hash(int x, int y, unsigned seed) {
    // Unsigned arithmetic wraps by definition, so large products and negative cells give
    // well-defined values.
    unsigned h =
        static_cast<unsigned>(x) * 374761393U + static_cast<unsigned>(y) * 668265263U + seed * 2246822519U;
    h = (h ^ (h >> 13)) * 1274126177U;
    return h ^ (h >> 16);
}

}  // namespace

vx::Color Mix(vx::Color a, vx::Color b, float t) {
    // The clamp lets callers pass weights that overshoot 0..1.
    return vx::Lerp(a, b, Clamp01(t));
}

float ArtNoise(float x, float y, unsigned seed) {
    // floor, unlike a plain cast, also rounds negative coordinates down, so fx and fy stay within
    // the cell.
    const int xi = static_cast<int>(std::floor(x));
    const int yi = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(xi);
    const float fy = y - static_cast<float>(yi);
    const auto corner = [&](int dx, int dy) {
        // The low 16 bits divided by 65535 give each lattice corner a fixed value from 0 to 1.
        return static_cast<float>(Hash(xi + dx, yi + dy, seed) & 0xFFFF) / 65535.0F;
    };
    // The smoothing curve is flat at both ends, so neighbouring cells meet without a crease; 0.25
    // becomes about 0.156.
    const float sx = fx * fx * (3 - 2 * fx);
    const float sy = fy * fy * (3 - 2 * fy);
    const float top = corner(0, 0) + (corner(1, 0) - corner(0, 0)) * sx;
    const float bottom = corner(0, 1) + (corner(1, 1) - corner(0, 1)) * sx;
    return top + (bottom - top) * sy;
}

float ArtFbm(float x, float y, unsigned seed) {
    // The weights 4, 2 and 1 add up to the divisor 7, which keeps the sum in 0..1. Each octave has
    // its own seed, and the factors slightly off 2 and 4 stop their lattices from lining up
    // regularly.
    return (ArtNoise(x, y, seed) * 4 + ArtNoise(x * 2.03F, y * 2.03F, seed + 1) * 2 +
            ArtNoise(x * 4.1F, y * 4.1F, seed + 2)) /
           7.0F;
}

BoardCanvas::BoardCanvas(int width, int height, vx::Color fill) : image_(width, height, fill) {}

void BoardCanvas::Blend(int x, int y, vx::Color c, float coverage) {
    // Pixels off the surface are dropped, so callers may pass any position.
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return;
    const float sa = Clamp01(coverage) * static_cast<float>(c.a) / 255.0F;
    // Besides saving work, this keeps oa above zero for the division below.
    if (sa <= 0) return;
    const vx::Color d = image_.At(x, y);
    const float da = static_cast<float>(d.a) / 255.0F;
    // Opaque white at coverage 0.5 over a transparent pixel gives oa = 0.5. The channels stay 255
    // and only the alpha drops to 128, so soft edges on an empty canvas get no dark fringe.
    const float oa = sa + da * (1 - sa);
    const auto channel = [&](uint8_t s, uint8_t t) {
        const float v = (static_cast<float>(s) * sa + static_cast<float>(t) * da * (1 - sa)) / oa;
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0F, 255.0F)));
    };
    image_.Set(x, y,
               {channel(c.r, d.r), channel(c.g, d.g), channel(c.b, d.b),
                static_cast<uint8_t>(std::lround(oa * 255.0F))});
}

void BoardCanvas::FillCircle(vx::Vec2 centre, float radius, vx::Color c, float softness) {
    const float reach = radius + softness + 1;
    const int x0 = static_cast<int>(std::floor(centre.x - reach));
    const int y0 = static_cast<int>(std::floor(centre.y - reach));
    const int x1 = static_cast<int>(std::ceil(centre.x + reach));
    const int y1 = static_cast<int>(std::ceil(centre.y + reach));
    // Softness is the width of the fade, centred on the radius: 4.5 fades from 2.25 pixels inside
    // to 2.25 outside. The lower limit prevents a division by zero and gives a hard edge.
    const float soft = std::max(softness, 0.01F);
    for (int y = std::max(0, y0); y < std::min(Height(), y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(Width(), x1); ++x) {
            const vx::Vec2 p{static_cast<float>(x) + 0.5F, static_cast<float>(y) + 0.5F};
            const float d = (p - centre).Length() - radius;
            Blend(x, y, c, 0.5F - d / soft);
        }
    }
}

void BoardCanvas::Ring(vx::Vec2 centre, float radius, float thickness, vx::Color c) {
    const float reach = radius + thickness / 2 + 2;
    const int x0 = static_cast<int>(std::floor(centre.x - reach));
    const int y0 = static_cast<int>(std::floor(centre.y - reach));
    const int x1 = static_cast<int>(std::ceil(centre.x + reach));
    const int y1 = static_cast<int>(std::ceil(centre.y + reach));
    for (int y = std::max(0, y0); y < std::min(Height(), y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(Width(), x1); ++x) {
            const vx::Vec2 p{static_cast<float>(x) + 0.5F, static_cast<float>(y) + 0.5F};
            // Distance to the band around the circle, negative within it; radius 40 and thickness
            // 6 cover radii 37 to 43.
            const float d = std::fabs((p - centre).Length() - radius) - thickness / 2;
            Blend(x, y, c, 0.5F - d);
        }
    }
}

void BoardCanvas::Line(vx::Vec2 a, vx::Vec2 b, float thickness, vx::Color c) {
    Polyline({a, b}, thickness, c);
}

void BoardCanvas::Polyline(const std::vector<vx::Vec2>& points, float thickness, vx::Color c) {
    if (points.empty()) return;
    float minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (const vx::Vec2& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const float reach = thickness / 2 + 2;
    for (int y = std::max(0, static_cast<int>(minY - reach));
         y < std::min(Height(), static_cast<int>(maxY + reach) + 1); ++y) {
        for (int x = std::max(0, static_cast<int>(minX - reach));
             x < std::min(Width(), static_cast<int>(maxX + reach) + 1); ++x) {
            const vx::Vec2 p{static_cast<float>(x) + 0.5F, static_cast<float>(y) + 0.5F};
            float d = 1e9F;
            // The nearest of all segments decides, and the pixel is blended once. Blending per
            // segment would make translucent joints more opaque.
            for (size_t i = 0; i + 1 < points.size(); ++i)
                d = std::min(d, SegmentDistance(p, points[i], points[i + 1]));
            // A single point has no segment and d would stay huge, so this draws a round dot
            // instead.
            if (points.size() == 1) d = (p - points[0]).Length();
            Blend(x, y, c, 0.5F - (d - thickness / 2));
        }
    }
}

void BoardCanvas::FillPolygon(const std::vector<vx::Vec2>& points, vx::Color c) {
    // Fewer than three points enclose no area and draw nothing.
    if (points.size() < 3) return;
    float minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (const vx::Vec2& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const size_t n = points.size();
    for (int y = std::max(0, static_cast<int>(minY) - 1); y < std::min(Height(), static_cast<int>(maxY) + 2);
         ++y) {
        for (int x = std::max(0, static_cast<int>(minX) - 1);
             x < std::min(Width(), static_cast<int>(maxX) + 2); ++x) {
            const vx::Vec2 p{static_cast<float>(x) + 0.5F, static_cast<float>(y) + 0.5F};
            bool inside = false;
            float d = 1e9F;
            // j trails i and starts at the last point, so the closing edge is included.
            for (size_t i = 0, j = n - 1; i < n; j = i++) {
                const vx::Vec2 a = points[i];
                const vx::Vec2 b = points[j];
                // Even-odd test: each edge crossed to the right of the pixel flips inside. The
                // first condition skips horizontal edges, so b.y - a.y is not zero, and counts a
                // shared corner consistently.
                if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
                    inside = !inside;
                d = std::min(d, SegmentDistance(p, a, b));
            }
            // d has no sign here, so inside picks it; both cases meet at 0.5 on the outline.
            Blend(x, y, c, inside ? 0.5F + d : 0.5F - d);
        }
    }
}

void BoardCanvas::FillRoundedRect(vx::Rect r, float radius, vx::Color c) {
    const int x0 = static_cast<int>(std::floor(r.x)) - 1;
    const int y0 = static_cast<int>(std::floor(r.y)) - 1;
    const int x1 = static_cast<int>(std::ceil(r.x + r.w)) + 1;
    const int y1 = static_cast<int>(std::ceil(r.y + r.h)) + 1;
    for (int y = std::max(0, y0); y < std::min(Height(), y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(Width(), x1); ++x) {
            const vx::Vec2 p{static_cast<float>(x) + 0.5F, static_cast<float>(y) + 0.5F};
            Blend(x, y, c, 0.5F - RoundedRectDistance(p, r, radius));
        }
    }
}

void BoardCanvas::StrokeRoundedRect(vx::Rect r, float radius, float thickness, vx::Color c) {
    // The box grows by the full thickness, though the stroke reaches out only half of it, which
    // leaves room for the soft edge.
    const int x0 = static_cast<int>(std::floor(r.x - thickness)) - 1;
    const int y0 = static_cast<int>(std::floor(r.y - thickness)) - 1;
    const int x1 = static_cast<int>(std::ceil(r.x + r.w + thickness)) + 1;
    const int y1 = static_cast<int>(std::ceil(r.y + r.h + thickness)) + 1;
    for (int y = std::max(0, y0); y < std::min(Height(), y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(Width(), x1); ++x) {
            const vx::Vec2 p{static_cast<float>(x) + 0.5F, static_cast<float>(y) + 0.5F};
            const float d = std::fabs(RoundedRectDistance(p, r, radius)) - thickness / 2;
            Blend(x, y, c, 0.5F - d);
        }
    }
}

void BoardCanvas::MaskRoundedRect(vx::Rect r, float radius) {
    // This visits the whole surface, not a box around r, because the pixels outside are the ones
    // to clear.
    for (int y = 0; y < Height(); ++y) {
        for (int x = 0; x < Width(); ++x) {
            const vx::Vec2 p{static_cast<float>(x) + 0.5F, static_cast<float>(y) + 0.5F};
            const float keep = Clamp01(0.5F - RoundedRectDistance(p, r, radius));
            if (keep >= 1) continue;
            vx::Color c = image_.At(x, y);
            // Only alpha is scaled; the colour channels keep their values.
            c.a = static_cast<uint8_t>(std::lround(static_cast<float>(c.a) * keep));
            image_.Set(x, y, c);
        }
    }
}

}  // namespace vexaquz
