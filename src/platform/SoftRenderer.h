#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Image.h"
#include "runtime/Lifetime.h"
#include "runtime/Renderer.h"

namespace vx {

// The headless renderer: our own rasteriser drawing into an RGBA frame in memory, so it needs no
// display, no GPU and no SDL video at all. Textured quads under any affine transform (nearest
// sampling at one texel per pixel, bilinear otherwise), tint and opacity, source-over blending,
// clipping. Deterministic: the same scene gives the same pixels on every machine.
// Why not SDL's software renderer: its modulated blits cost 10-20 ns per pixel, five times over a
// frame budget of 2 ms for a busy scene; this one stays within it.
// Stores the frame premultiplied; ReadPixels gives straight alpha. Textures are premultiplied too.
class SoftRenderer final : public Renderer {
public:
    SoftRenderer(int width, int height);
    ~SoftRenderer() override;

    int Width() const override { return frame_.Width(); }
    int Height() const override { return frame_.Height(); }
    void BeginFrame(Color clear) override;
    void EndFrame() override {}
    void SetClip(const std::optional<Rect>& pixels) override;
    void DrawTexture(const Texture& texture, const Rect& source, const Affine& world, const Rect& local,
                     Color modulate) override;
    void FillRect(const Affine& world, const Rect& local, Color color) override;
    std::shared_ptr<Texture> LoadTexture(const std::string& path) override;
    std::shared_ptr<Texture> CreateTexture(const Image& pixels) override;
    Image ReadPixels() override;

private:
    struct Box {
        int x0, y0, x1, y1;  // pixel range [x0, x1) x [y0, y1)
    };
    bool Bounds(const Affine& world, const Rect& local, Box& box) const;

    // One axis of an upright resample: for each output pixel, two texels and the weight of the second.
    struct Tap {
        int i0, i1;
        uint32_t w;
    };
    static void BuildTaps(std::vector<Tap>& taps, int count, float first, float step, int lo, int hi);

    Image frame_;                         // premultiplied
    std::vector<Tap> colTaps_, rowTaps_;  // scratch of the upright resampler, reused
    Box clip_;
    bool clipEmpty_ = false;
    std::map<std::string, std::weak_ptr<Texture>> files_;
};

}  // namespace vx
