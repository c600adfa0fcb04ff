/*
 * Measures, copies and draws a picture; drawing settles the final alpha and target rectangle
 * first, then makes at most one renderer call.
 */
#include "runtime/ImageNode.h"

#include <cmath>

#include "runtime/DrawContext.h"
#include "runtime/Renderer.h"

namespace vx {

Vec2 ImageNode::NaturalSize() const {
    if (!texture_) return {};
    // Both sides must be positive, otherwise the size of the whole texture counts.
    if (source_.w > 0 && source_.h > 0) return {source_.w, source_.h};
    return {float(texture_->Width()), float(texture_->Height())};
}

std::unique_ptr<Node> ImageNode::CloneSelf() const {
    auto copy = std::make_unique<ImageNode>();
    copy->CopyImageState(*this);
    return copy;
}

void ImageNode::CopyImageState(const ImageNode& from) {
    texture_ = from.texture_;
    source_ = from.source_;
    tint_ = from.tint_;
    preserveAspect_ = from.preserveAspect_;
}

void ImageNode::DrawTinted(DrawContext& ctx, const Affine& world, float opacity, Color tint) const {
    Color c = tint;
    // Rounds to nearest: alpha 255 at opacity 0.5 is 127.5 and becomes 128.
    c.a = uint8_t(std::lround(c.a * opacity));
    if (c.a == 0) return;
    Rect r = LocalRect();
    if (r.w <= 0 || r.h <= 0) return;
    if (!texture_) {
        ctx.renderer.FillRect(world, r, c);
        return;
    }
    if (preserveAspect_) {
        Vec2 n = NaturalSize();
        if (n.x > 0 && n.y > 0) {
            // The smaller ratio fits both sides: a 200x100 picture in a 100x100 rectangle gives k
            // = 0.5, so 100x50 offset by 25 in y.
            float k = std::min(r.w / n.x, r.h / n.y);
            Rect fit{r.x + (r.w - n.x * k) / 2, r.y + (r.h - n.y * k) / 2, n.x * k, n.y * k};
            r = fit;
        }
    }
    ctx.renderer.DrawTexture(*texture_, source_, world, r, c);
}

}  // namespace vx
