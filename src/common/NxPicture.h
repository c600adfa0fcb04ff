#pragma once

#include <memory>
#include <string>

#include "runtime/Image.h"
#include "runtime/Math.h"
#include "runtime/Texture.h"

namespace NxSdk {

// A readable texture: the renderer's texture together with its pixels, so that it can be
// resized and encoded again. Empty (false) stands for "no picture" in callbacks.
struct NxTexture2D {
    std::shared_ptr<vx::Texture> texture;
    std::shared_ptr<const vx::Image> pixels;

    explicit operator bool() const { return texture != nullptr && pixels != nullptr; }
    int Width() const { return pixels ? pixels->Width() : 0; }
    int Height() const { return pixels ? pixels->Height() : 0; }
};

// A drawable part of a texture: source rectangle in texels, pivot (0..1) and a name.
struct NxSprite {
    std::shared_ptr<vx::Texture> texture;
    vx::Rect source;
    vx::Vec2 pivot{0.5F, 0.5F};
    std::string name;

    explicit operator bool() const { return texture != nullptr; }
};

}  // namespace NxSdk
