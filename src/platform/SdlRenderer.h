#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "runtime/Lifetime.h"
#include "runtime/Renderer.h"

namespace vx {

// Renderer on SDL2 for a window: the accelerated renderer when the system has one, SDL's
// software renderer otherwise. (Headless runs use SoftRenderer.) Owns the SDL_Renderer; the
// window is the caller's. Loaded image files are shared while in use (weak cache by path).
class SdlRenderer final : public Renderer {
public:
    // Null with `error` set when SDL cannot make a renderer.
    static std::unique_ptr<SdlRenderer> ForWindow(SDL_Window* window, std::string* error);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    int Width() const override;
    int Height() const override;
    void BeginFrame(Color clear) override;
    void EndFrame() override;
    void SetClip(const std::optional<Rect>& pixels) override;
    void DrawTexture(const Texture& texture, const Rect& source, const Affine& world, const Rect& local,
                     Color modulate) override;
    void FillRect(const Affine& world, const Rect& local, Color color) override;
    std::shared_ptr<Texture> LoadTexture(const std::string& path) override;
    std::shared_ptr<Texture> CreateTexture(const Image& pixels) override;
    Image ReadPixels() override;

    // A texture from an SDL surface (any format); null on failure.
    std::shared_ptr<Texture> FromSurface(SDL_Surface* surface);
    // The stand-in for missing pictures: a magenta and black checkerboard.
    std::shared_ptr<Texture> MissingTexture(const std::string& what);
    SDL_Renderer* Get() const { return renderer_; }
    bool Software() const { return software_; }
    // Name of the SDL render driver in use ("software", "opengl", ...).
    std::string DriverName() const;
    // Draws into this part of the output only (pixels), the rest filled with `bars`: the stage
    // fitted into a window of another shape. Width() and Height() are then the part's, and
    // drawing and read-back are relative to it. Null draws on the whole output.
    void SetViewport(const std::optional<Rect>& pixels, Color bars = Color::Black());
    int OutputWidth() const;
    int OutputHeight() const;

private:
    SdlRenderer() = default;
    std::shared_ptr<Texture> Wrap(SDL_Texture* texture, int w, int h);

    SDL_Renderer* renderer_ = nullptr;
    bool software_ = false;
    bool clipEmpty_ = false;
    std::optional<SDL_Rect> viewport_;
    Color bars_ = Color::Black();
    std::unique_ptr<Lifetime> life_ = std::make_unique<Lifetime>();
    std::map<std::string, std::weak_ptr<Texture>> files_;
};

}  // namespace vx
