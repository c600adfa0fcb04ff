#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Image.h"
#include "runtime/Lifetime.h"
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

// Sprites downloaded for ids (an avatar per player, the slides of a banner): for each id an
// array whose slots fill as their pictures arrive. Owned by the caller; downloads that would
// fill it are dropped once it is gone.
struct NxSpriteSlots {
    // Slots beyond this index are refused (indexes can come from data).
    static constexpr int MAX_INDEX = 1023;

    std::map<int, std::vector<NxSprite>> sprites;
    vx::Lifetime life;

    // The sprite in a slot, or null when the slot is empty or does not exist.
    const NxSprite* Find(int id, int index) const {
        auto it = sprites.find(id);
        if (it == sprites.end() || index < 0 || index >= static_cast<int>(it->second.size())) return nullptr;
        const NxSprite& sprite = it->second[static_cast<std::size_t>(index)];
        return sprite ? &sprite : nullptr;
    }
};

}  // namespace NxSdk
