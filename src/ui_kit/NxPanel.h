#pragma once

#include <memory>
#include <string>

#include "runtime/DrawContext.h"
#include "runtime/Node.h"
#include "ui_kit/NxPanelStyle.h"
#include "ui_kit/NxSkin.h"

namespace NxSdk {

// Paints a rounded panel (shadow, then body) over a rectangle. A panel whose size on screen has
// held for a few frames draws a picture made for that exact size (sharp, and a plain copy for
// the renderer); one that changes size draws the shared nine-slice. Keeps the textures it got for
// the renderer it last drew with, so a steady frame asks the skin cache for nothing.
class NxPanelPainter {
public:
    explicit NxPanelPainter(NxPanelStyle style = {}) : style_(style) {}
    void SetStyle(const NxPanelStyle& style);
    const NxPanelStyle& Style() const { return style_; }
    void Paint(vx::DrawContext& ctx, const vx::Affine& world, const vx::Rect& local, float opacity,
               vx::Color tint) const;

private:
    NxPanelStyle style_;
    mutable const vx::Renderer* renderer_ = nullptr;
    mutable NxSkin::Slices body_;
    mutable NxSkin::Slices shadow_;
    mutable bool wholeHeight_ = false;
    static constexpr int STEADY_DRAWS = 2;
    static constexpr int MAX_EXACT = 1600;  // pixels per side; larger panels stay nine-slice
    mutable std::shared_ptr<vx::Texture> exactBody_;
    mutable std::shared_ptr<vx::Texture> exactShadow_;
    mutable int exactInset_ = -1;  // NxSkin::OpaqueInset of the exact body
    mutable int lastWidth_ = -1;
    mutable int lastHeight_ = -1;
    mutable int steadyDraws_ = 0;
};

// A rounded rectangle drawn by the kit: backgrounds, cards, bubbles, dots. The tint multiplies
// the style's colours (white keeps them).
class NxPanel : public vx::Node {
public:
    explicit NxPanel(std::string name = {}, const NxPanelStyle& style = {})
        : vx::Node(std::move(name)), painter_(style) {}

    void SetStyle(const NxPanelStyle& style) { painter_.SetStyle(style); }
    const NxPanelStyle& Style() const { return painter_.Style(); }
    void SetTint(vx::Color tint) { tint_ = tint; }
    vx::Color Tint() const { return tint_; }

    void Draw(vx::DrawContext& ctx, const vx::Affine& world, float opacity) const override {
        painter_.Paint(ctx, world, LocalRect(), opacity, tint_);
    }

private:
    NxPanelPainter painter_;
    vx::Color tint_ = vx::Color::White();
};

}  // namespace NxSdk
