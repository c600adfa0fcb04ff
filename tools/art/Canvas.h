#pragma once

#include <functional>
#include <string>
#include <vector>

#include "runtime/Image.h"

typedef struct _TTF_Font TTF_Font;

namespace vexaquz::art {

// A colour with float channels 0..1 (straight alpha).
struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};
Rgba Hex(unsigned rgb, float a = 1);
Rgba Lerp(Rgba x, Rgba y, float t);
Rgba Scale(Rgba c, float k);  // darker (<1) or lighter (>1), alpha kept

// Signed distance (negative inside, in pixels) and colour at a pixel centre.
using Sdf = std::function<float(float x, float y)>;
using Shader = std::function<Rgba(float x, float y)>;

// An RGBA drawing surface for the game's art: every shape is a signed distance field painted
// with a shader, so edges are anti-aliased and fills can be gradients or textures. Text comes
// from SDL_ttf glyph masks. Pixels are composited "over" in float and written out as 8-bit.
class Canvas {
public:
    Canvas(int w, int h, Rgba fill = {0, 0, 0, 0});

    int W() const { return w_; }
    int H() const { return h_; }
    Rgba At(int x, int y) const { return px_[static_cast<size_t>(y) * w_ + x]; }
    void Set(int x, int y, Rgba c) { px_[static_cast<size_t>(y) * w_ + x] = c; }

    // Paints shader where sdf < 0 (soft edge `feather` pixels wide), within the bounding box.
    void Paint(const Sdf& sdf, const Shader& shader, float feather = 1.0F, int x0 = 0, int y0 = 0,
               int x1 = -1, int y1 = -1);
    void Paint(const Sdf& sdf, Rgba colour, float feather = 1.0F);
    // Blends a coverage mask (same size as the canvas, values 0..1) painted with shader.
    void PaintMask(const std::vector<float>& mask, const Shader& shader, float opacity = 1.0F);
    void Over(int x, int y, Rgba c, float coverage);
    // Draws another canvas at (dx, dy).
    void Draw(const Canvas& other, int dx, int dy, float opacity = 1.0F);
    // Multiplies alpha by the coverage of sdf (cuts the picture to a shape).
    void Clip(const Sdf& sdf);

    // A text mask: the UTF-8 text in the font, centred on (cx, cy), `outline` pixels of extra
    // stroke. Returns a canvas-sized coverage mask.
    std::vector<float> TextMask(TTF_Font* font, const std::string& utf8, float cx, float cy,
                                int outline = 0) const;
    // A blurred copy of a mask (three box passes of radius r).
    std::vector<float> Blur(const std::vector<float>& mask, int r) const;
    std::vector<float> Shift(const std::vector<float>& mask, int dx, int dy) const;

    vx::Image ToImage() const;
    std::string Png() const;

private:
    int w_, h_;
    std::vector<Rgba> px_;
};

// Distance fields.
Sdf Circle(float cx, float cy, float r);
Sdf RoundRect(float x, float y, float w, float h, float radius);
Sdf Segment(float ax, float ay, float bx, float by, float halfWidth);
Sdf Polygon(std::vector<std::pair<float, float>> points);
Sdf Ring(const Sdf& shape, float halfWidth);  // the outline of a shape
Sdf Union(const Sdf& a, const Sdf& b);
Sdf Subtract(const Sdf& a, const Sdf& b);
Sdf Intersect(const Sdf& a, const Sdf& b);

// Noise: smooth value noise in 0..1 and its fractal sum.
float Noise(float x, float y, unsigned seed);
float Fbm(float x, float y, unsigned seed, int octaves = 4);

// Shaders.
Shader Solid(Rgba c);
Shader Vertical(float y0, float y1, Rgba top, Rgba bottom);
Shader Radial(float cx, float cy, float r, Rgba inner, Rgba outer);
// Wood: grain along x, rings bent by noise; `scale` widens the grain.
Shader Wood(Rgba light, Rgba dark, unsigned seed, float scale = 1.0F);

}  // namespace vexaquz::art
