#pragma once

#include <algorithm>
#include <vector>

#include "runtime/Math.h"

namespace vx {

// An RGBA pixel buffer in memory (row-major, top row first, 4 bytes per pixel in the order
// r, g, b, a). Used to make textures in code and to read back rendered frames.
// Invariant: pixels.size() == width * height.
class Image {
public:
    Image() = default;
    Image(int width, int height, Color fill = {0, 0, 0, 0})
        : width_(width > 0 ? width : 0),
          height_(height > 0 ? height : 0),
          pixels_(size_t(width_) * height_, fill) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return pixels_.empty(); }
    // Out-of-range reads give transparent black; out-of-range writes are ignored.
    Color At(int x, int y) const {
        return Inside(x, y) ? pixels_[size_t(y) * width_ + x] : Color{0, 0, 0, 0};
    }
    void Set(int x, int y, Color c) {
        if (Inside(x, y)) pixels_[size_t(y) * width_ + x] = c;
    }
    void Fill(Color c) { std::fill(pixels_.begin(), pixels_.end(), c); }
    const Color* Data() const { return pixels_.data(); }
    Color* Data() { return pixels_.data(); }

private:
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    int width_ = 0;
    int height_ = 0;
    std::vector<Color> pixels_;
};

static_assert(sizeof(Color) == 4, "Image relies on tightly packed RGBA pixels");

}  // namespace vx
