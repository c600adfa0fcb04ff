#pragma once

#include <string>

#include "common/NxPicture.h"
#include "runtime/Math.h"

namespace vx {
class Renderer;
class Stage;
}  // namespace vx

namespace NxSdk {

// Pictures of what a camera sees. The camera is a stage: its scene graph drawn by the renderer
// into the renderer's output, at the output's pixel size, then read back. Pictures are opaque
// (RGB: alpha 255), rows top first. Main thread only, between frames (it draws a frame of its
// own). No screen of the game calls it; tools and tests do.
class NxScreenShotController {
public:
    explicit NxScreenShotController(vx::Renderer& renderer) : renderer_(renderer) {}

    // The whole view; empty when the renderer cannot read its output back.
    NxTexture2D TakePicture(vx::Stage& cam);
    // The block at vStart of size vSize (pixels, integer parts), cut to the view; empty when
    // nothing of it lies inside.
    NxTexture2D TakePicture(vx::Stage& cam, vx::Vec2 vStart, vx::Vec2 vSize);
    // Resampled bilinearly to the target size; empty for an empty source or a size below 1.
    NxTexture2D ScaleTexture(const NxTexture2D& source, int targetWidth, int targetHeight);

    // Writes the picture as a PNG file, atomically. False (and a log line) when it cannot.
    static bool SavePng(const NxTexture2D& picture, const std::string& path);

private:
    vx::Renderer& renderer_;
};

}  // namespace NxSdk
