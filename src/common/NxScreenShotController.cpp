/*
 * Draws a stage, reads the frame back and keeps its pixels beside a new texture, so that the
 * picture can be cut, resized or saved as PNG. The cut-out overload builds on the whole-frame one,
 * and both finish in Wrap. A failed step yields an empty picture, which SavePng answers with
 * false.
 */
#include "common/NxScreenShotController.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "common/NxCommon.h"
#include "common/NxImageCodec.h"
#include "runtime/FileIo.h"
#include "runtime/Log.h"
#include "runtime/Renderer.h"
#include "runtime/Stage.h"

namespace NxSdk {
namespace {

constexpr std::string_view TAG = "screenshot";

NxTexture2D Wrap(vx::Renderer& renderer, vx::Image pixels) {
    if (pixels.Empty()) return {};
    // The texture is made first, because the pixels are moved away into the shared image below.
    auto texture = renderer.CreateTexture(pixels);
    if (!texture) return {};
    return NxTexture2D{std::move(texture), std::make_shared<const vx::Image>(std::move(pixels))};
}

// The integer part of a pixel coordinate, kept within int range (NaN counts as 0).
int Whole(float v) {
    if (!(v == v)) return 0;
    // Clamping precedes the cast because converting a float outside int range is undefined.
    return static_cast<int>(std::clamp(std::trunc(v), -1.0e9F, 1.0e9F));
}

}  // namespace

NxTexture2D NxScreenShotController::TakePicture(vx::Stage& cam) {
    renderer_.BeginFrame(cam.clearColor);
    cam.Draw(renderer_);
    renderer_.EndFrame();
    vx::Image frame = renderer_.ReadPixels();
    if (frame.Empty()) {
        vx::LogWarning(TAG, "the frame could not be read back");
        return {};
    }
    vx::Color* p = frame.Data();
    // Makes the picture opaque whatever alpha the drawing left in the frame.
    for (std::size_t i = 0, n = std::size_t(frame.Width()) * frame.Height(); i < n; ++i)
        p[i].a = 255;
    return Wrap(renderer_, std::move(frame));
}

NxTexture2D NxScreenShotController::TakePicture(vx::Stage& cam, vx::Vec2 vStart, vx::Vec2 vSize) {
    NxTexture2D whole = TakePicture(cam);
    if (!whole) return {};
    const vx::Image& src = *whole.pixels;
    long long x0 = Whole(vStart.x), y0 = Whole(vStart.y);
    // The far edge is taken from the start before clamping, so a start of -10 with size 50 keeps
    // columns 0 to 39 rather than sliding the block.
    long long x1 = x0 + Whole(vSize.x), y1 = y0 + Whole(vSize.y);
    x0 = std::max(0LL, x0);
    y0 = std::max(0LL, y0);
    x1 = std::min<long long>(src.Width(), x1);
    y1 = std::min<long long>(src.Height(), y1);
    if (x1 <= x0 || y1 <= y0) return {};
    vx::Image block(int(x1 - x0), int(y1 - y0));
    for (int y = 0; y < block.Height(); ++y)
        std::copy_n(src.Data() + (y0 + y) * src.Width() + x0, block.Width(),
                    block.Data() + y * block.Width());
    return Wrap(renderer_, std::move(block));
}

NxTexture2D NxScreenShotController::ScaleTexture(const NxTexture2D& source, int targetWidth,
                                                 int targetHeight) {
    return NxCommon::ResizeTexture2D(renderer_, source, targetWidth, targetHeight);
}

bool NxScreenShotController::SavePng(const NxTexture2D& picture, const std::string& path) {
    if (!picture) {
        vx::LogWarning(TAG, "no picture to save to " + path);
        return false;
    }
    // Encoding comes before any write, so a picture that cannot be encoded leaves the file at path
    // as it was.
    auto png = NxImageCodec::EncodePng(*picture.pixels);
    if (!png) {
        vx::LogWarning(TAG, "the picture could not be encoded as PNG");
        return false;
    }
    std::string error;
    if (!vx::WriteFileAtomic(path, *png, &error)) {
        vx::LogWarning(TAG, "cannot write " + path + ": " + error);
        return false;
    }
    return true;
}

}  // namespace NxSdk
