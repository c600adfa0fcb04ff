#pragma once

#include <memory>

#include "runtime/Node.h"
#include "runtime/Texture.h"

namespace vx {

// Shows a texture (a sprite: the whole texture or a source rectangle of it) stretched over the
// node's rectangle, modulated by the tint. Without a texture it fills the rectangle with the
// tint, which makes plain panels and backgrounds.
class ImageNode : public Node {
public:
    explicit ImageNode(std::string name = {}) : Node(std::move(name)) {}

    void SetTexture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }
    const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
    // Texels; an empty rectangle means the whole texture.
    void SetSource(Rect texels) { source_ = texels; }
    Rect Source() const { return source_; }
    void SetTint(Color tint) { tint_ = tint; }
    Color Tint() const { return tint_; }
    // Keeps the picture's aspect ratio inside the rectangle (centred).
    void SetPreserveAspect(bool keep) { preserveAspect_ = keep; }

    // The sprite's own size in texels (0 without a texture).
    Vec2 NaturalSize() const;
    // Sets the node's size to the natural size.
    void SetNativeSize() { SetSize(NaturalSize()); }

    void Draw(DrawContext& ctx, const Affine& world, float opacity) const override {
        DrawTinted(ctx, world, opacity, tint_);
    }

protected:
    void DrawTinted(DrawContext& ctx, const Affine& world, float opacity, Color tint) const;
    std::unique_ptr<Node> CloneSelf() const override;
    // The picture (shared), source, tint and aspect flag of another image, for subclasses' CloneSelf.
    void CopyImageState(const ImageNode& from);

private:
    std::shared_ptr<Texture> texture_;
    Rect source_;
    Color tint_ = Color::White();
    bool preserveAspect_ = false;
};

}  // namespace vx
