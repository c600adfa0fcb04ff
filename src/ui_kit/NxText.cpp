/*
 * Paints the optional effects under a text by running the base class's drawing again for each
 * copy. Draw works back to front: eight outline copies, the shadow, then the text in its own
 * colours. Each copy goes through DrawFlat, which puts a FlatRenderer in place of the context's
 * renderer for that one call.
 */
#include "ui_kit/NxText.h"

#include <cmath>

#include "runtime/DrawContext.h"
#include "runtime/Renderer.h"

namespace NxSdk {
namespace {

// Passes draws through with every colour replaced by one flat colour (alpha multiplied).
class FlatRenderer final : public vx::Renderer {
public:
    FlatRenderer(vx::Renderer& inner, vx::Color color) : inner_(inner), color_(color) {}
    int Width() const override { return inner_.Width(); }
    int Height() const override { return inner_.Height(); }
    // Copies are drawn inside a frame that inner_ already has open, so frame calls stop here.
    void BeginFrame(vx::Color) override {}
    void EndFrame() override {}
    void SetClip(const std::optional<vx::Rect>& clip) override { inner_.SetClip(clip); }
    void DrawTexture(const vx::Texture& texture, const vx::Rect& source, const vx::Affine& world,
                     const vx::Rect& local, vx::Color modulate) override {
        vx::Color c = color_;
        // Only the alpha of the incoming colour survives, which keeps fades working: 128 with 128
        // gives 64. The product is an int, so it can't overflow before the division.
        c.a = uint8_t(c.a * modulate.a / 255);
        inner_.DrawTexture(texture, source, world, local, c);
    }
    void FillRect(const vx::Affine& world, const vx::Rect& local, vx::Color modulate) override {
        vx::Color c = color_;
        c.a = uint8_t(c.a * modulate.a / 255);
        inner_.FillRect(world, local, c);
    }
    std::shared_ptr<vx::Texture> LoadTexture(const std::string& path) override {
        return inner_.LoadTexture(path);
    }
    std::shared_ptr<vx::Texture> CreateTexture(const vx::Image& pixels) override {
        return inner_.CreateTexture(pixels);
    }
    vx::Image ReadPixels() override { return inner_.ReadPixels(); }

private:
    vx::Renderer& inner_;
    vx::Color color_;
};

}  // namespace

void NxText::DrawFlat(vx::DrawContext& ctx, const vx::Affine& world, float opacity, vx::Color color,
                      vx::Vec2 offset) const {
    FlatRenderer flat(ctx.renderer, color);
    vx::DrawContext shifted{flat, ctx.text};
    // The offset is in the node's own units, so it scales and turns with the text.
    vx::Affine moved = world * vx::Affine::Translate(offset);
    // The qualified call matters: a virtual one would come back to NxText::Draw and recurse.
    vx::TextNode::Draw(shifted, moved, opacity);
}

void NxText::Draw(vx::DrawContext& ctx, const vx::Affine& world, float opacity) const {
    if (Text().empty() || !ctx.text) return;
    if (outline_) {
        float w = outline_->offset.x;
        // Diagonals use 0.7, about 1/√2, to keep all copies about equally far out: width 2 gives
        // (1.4, 1.4), a distance of 1.98.
        static constexpr float DIRS[8][2] = {{-1, 0},        {1, 0},        {0, -1},       {0, 1},
                                             {-0.7f, -0.7f}, {0.7f, -0.7f}, {-0.7f, 0.7f}, {0.7f, 0.7f}};
        for (auto& d : DIRS)
            DrawFlat(ctx, world, opacity, outline_->color, {d[0] * w, d[1] * w});
    }
    if (shadow_) DrawFlat(ctx, world, opacity, shadow_->color, shadow_->offset);
    vx::TextNode::Draw(ctx, world, opacity);
}

}  // namespace NxSdk
