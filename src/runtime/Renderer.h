#pragma once

#include <memory>
#include <optional>
#include <string>

#include "runtime/Image.h"
#include "runtime/Math.h"
#include "runtime/Texture.h"

namespace vx {

// Draws textured and filled quads into the frame. The runtime knows only this interface; the
// SDL2 implementation lives in src/platform (window or headless offscreen surface).
// Coordinates: `world` maps a node's local units to output pixels; `local` is the quad in
// local units. Colours modulate (tint and opacity).
class Renderer {
public:
    virtual ~Renderer() = default;

    // Output size in pixels.
    virtual int Width() const = 0;
    virtual int Height() const = 0;

    virtual void BeginFrame(Color clear) = 0;
    virtual void EndFrame() = 0;

    // Clip in output pixels for the next draws; nullopt draws everywhere.
    virtual void SetClip(const std::optional<Rect>& pixels) = 0;
    // `source` is in texels; an empty source means the whole texture.
    virtual void DrawTexture(const Texture& texture, const Rect& source, const Affine& world,
                             const Rect& local, Color modulate) = 0;
    virtual void FillRect(const Affine& world, const Rect& local, Color color) = 0;

    // A PNG or JPEG file. A file that cannot be read gives a visible stand-in (a magenta and
    // black checkerboard marked IsFallback()) and an error log naming the file; never null.
    virtual std::shared_ptr<Texture> LoadTexture(const std::string& path) = 0;
    // A texture made in code; an empty image gives a 1x1 transparent texture.
    virtual std::shared_ptr<Texture> CreateTexture(const Image& pixels) = 0;

    // The last finished frame, read back as RGBA.
    virtual Image ReadPixels() = 0;
};

}  // namespace vx
