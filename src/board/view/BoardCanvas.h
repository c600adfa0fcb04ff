#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "runtime/Image.h"
#include "runtime/Math.h"

namespace vexaquz {

// A pixel surface with anti-aliased shapes, for the art the game draws in code (board,
// pieces, markers, arrows). Shapes are composited over what is there (straight alpha).
// Coordinates are pixels, (0, 0) the top-left corner of the top-left pixel.
class BoardCanvas {
public:
    BoardCanvas(int width, int height, vx::Color fill = {0, 0, 0, 0});

    int Width() const { return image_.Width(); }
    int Height() const { return image_.Height(); }
    const vx::Image& Pixels() const { return image_; }
    vx::Image Take() { return std::move(image_); }

    // One pixel, covered by `coverage` (0..1) of colour c.
    void Blend(int x, int y, vx::Color c, float coverage);

    void FillCircle(vx::Vec2 centre, float radius, vx::Color c, float softness = 1.0F);
    void Ring(vx::Vec2 centre, float radius, float thickness, vx::Color c);
    // A thick line with round ends.
    void Line(vx::Vec2 a, vx::Vec2 b, float thickness, vx::Color c);
    // Joined thick segments, drawn as one shape (joints are not covered twice).
    void Polyline(const std::vector<vx::Vec2>& points, float thickness, vx::Color c);
    void FillPolygon(const std::vector<vx::Vec2>& points, vx::Color c);
    void FillRoundedRect(vx::Rect r, float radius, vx::Color c);
    // Outline of a rounded rectangle, centred on its edge.
    void StrokeRoundedRect(vx::Rect r, float radius, float thickness, vx::Color c);

    // Multiplies the alpha by the coverage of a rounded rectangle (clears what lies outside).
    void MaskRoundedRect(vx::Rect r, float radius);

    // Every pixel of the rectangle takes shade(x, y) (pixel centres), composited over.
    template <typename Shade>
    void ShadeRect(int x0, int y0, int x1, int y1, Shade shade) {
        for (int y = std::max(0, y0); y < std::min(Height(), y1); ++y) {
            for (int x = std::max(0, x0); x < std::min(Width(), x1); ++x) {
                const vx::Color c = shade(static_cast<float>(x) + 0.5F, static_cast<float>(y) + 0.5F);
                Blend(x, y, c, 1.0F);
            }
        }
    }

private:
    vx::Image image_;
};

// Smooth value noise in [0, 1], the same for the same input on every machine.
float ArtNoise(float x, float y, unsigned seed);
// Three octaves of ArtNoise.
float ArtFbm(float x, float y, unsigned seed);
vx::Color Mix(vx::Color a, vx::Color b, float t);

}  // namespace vexaquz
