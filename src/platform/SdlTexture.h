#pragma once

#include <SDL.h>

#include "runtime/Lifetime.h"
#include "runtime/Texture.h"

namespace vx {

// An SDL_Texture made by SdlRenderer. Holds the renderer's lifetime weakly: a texture that
// outlives its renderer (SDL frees them together) never touches the freed one.
class SdlTexture final : public Texture {
public:
    SdlTexture(SDL_Texture* texture, int width, int height, Lifetime::Weak renderer)
        : texture_(texture), width_(width), height_(height), renderer_(std::move(renderer)) {}
    ~SdlTexture() override {
        if (texture_ && renderer_.Alive()) SDL_DestroyTexture(texture_);
    }
    SdlTexture(const SdlTexture&) = delete;
    SdlTexture& operator=(const SdlTexture&) = delete;

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    SDL_Texture* Get() const { return renderer_.Alive() ? texture_ : nullptr; }
    void SetFallback(std::string whatIsMissing) { MarkFallback(std::move(whatIsMissing)); }

private:
    SDL_Texture* texture_;
    int width_;
    int height_;
    Lifetime::Weak renderer_;
};

}  // namespace vx
