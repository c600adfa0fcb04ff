/*
 * Draws styled text through three cached stages: parsed spans, the layout and the rendered
 * pictures. Setters that change content or metrics call Invalidate, and the next Layout call
 * rebuilds what is stale for the current scale, width, colour and engine revision. Draw then
 * renders the runs again if the layout or the material changed, and paints underlays, outlines and
 * faces in that order. Layout works in output pixels, so PreferredSize and Draw divide by the
 * world scale to return to local units.
 */
#include "runtime/TextNode.h"

#include <algorithm>
#include <cmath>

#include "runtime/DrawContext.h"
#include "runtime/Renderer.h"
#include "runtime/Stage.h"

namespace vx {

void TextNode::SetText(std::string utf8) {
    // Setting the same text again keeps the caches, so callers may do it each frame at little
    // cost.
    if (utf8 == text_) return;
    text_ = std::move(utf8);
    Invalidate();
}

void TextNode::SetFont(std::string family) {
    font_ = std::move(family);
    Invalidate();
}

void TextNode::SetFontSize(float units) {
    // Zero, negative and NaN sizes become 1.
    fontSize_ = units > 0 ? units : 1;
    Invalidate();
}

void TextNode::SetAlign(TextAlign a) {
    align_ = a;
    Invalidate();
}

void TextNode::SetWrap(bool wrap) {
    wrap_ = wrap;
    Invalidate();
}

void TextNode::SetRichText(bool rich) {
    rich_ = rich;
    Invalidate();
}

void TextNode::SetLineSpacing(float factor) {
    lineSpacing_ = factor > 0 ? factor : 1;
    Invalidate();
}

std::unique_ptr<Node> TextNode::CloneSelf() const {
    auto copy = std::make_unique<TextNode>();
    copy->CopyTextState(*this);
    return copy;
}

// Copies the settings but not the caches, which the copy builds for itself. The material pointer
// is copied too, so both texts follow later edits to that material.
void TextNode::CopyTextState(const TextNode& from) {
    text_ = from.text_;
    font_ = from.font_;
    fontSize_ = from.fontSize_;
    color_ = from.color_;
    align_ = from.align_;
    valign_ = from.valign_;
    wrap_ = from.wrap_;
    rich_ = from.rich_;
    lineSpacing_ = from.lineSpacing_;
    material_ = from.material_;
    Invalidate();
}

namespace {

// Material units to pixels at a font size; garbage (NaN, huge) stays within the material's range.
float UnitsToPixels(float units, int pixelSize) {
    // Written so that NaN also returns 0, since clamp would let it through. Otherwise 1 unit at 40
    // pixels gives 8, and 100 units are cut to 5 and give 40.
    if (!(std::fabs(units) > 0)) return 0;
    units = std::clamp(units, -TextMaterial::MAX_UNITS, TextMaterial::MAX_UNITS);
    return units * TextMaterial::EM_PER_UNIT * float(pixelSize);
}

// A width: whole pixels, at least one when positive.
int WidthPixels(float units, int pixelSize) {
    float px = UnitsToPixels(units, pixelSize);
    return px > 0 ? std::max(1, int(std::lround(px))) : 0;
}

Color WithRunAlpha(Color c, const Color& run, float opacity) {
    c.a = uint8_t(std::lround(c.a * (run.a / 255.0f) * opacity));
    return c;
}

}  // namespace

// Each layer is grown from the one above it, so it shows around the edge. At 20 pixels, a dilate
// of 0.5 grows the face by 2, an outline of 1 reaches 6, and an underlay dilate of 0.25 reaches 7.
// Layers that are switched off keep an empty texture.
TextNode::RunPictures TextNode::RenderRun(TextEngine& engine, const TextRun& run) const {
    RunPictures out;
    const TextMaterial* m = material_.get();
    FontStyle style = run.style;
    const int px = std::max(1, style.pixelSize);
    const int face = m ? WidthPixels(m->faceDilate, px) : 0;
    style.outline = face;
    out.face = engine.Render(style, run.text);
    if (!m) return out;
    int around = face;
    if (m->outline && m->outlineWidth > 0) {
        around = face + WidthPixels(m->outlineWidth, px);
        style.outline = around;
        out.outline = engine.Render(style, run.text);
    }
    if (m->underlay) {
        style.outline = around + WidthPixels(m->underlayDilate, px);
        // Set after the face and outline are rendered, so the blur reaches the underlay alone.
        style.blur = WidthPixels(m->underlaySoftness, px);
        out.underlay = engine.Render(style, run.text);
        out.underlayOffset = {UnitsToPixels(m->underlayOffsetX, px), UnitsToPixels(m->underlayOffsetY, px)};
    }
    return out;
}

const TextLayout& TextNode::Layout(TextEngine& engine, float pixelScale, float widthUnits) const {
    // The colour is compared here because it is stored in the runs; a change needs a new layout
    // even when the text stays the same.
    if (!dirty_ && pixelScale == layoutScale_ && widthUnits == layoutWidth_ && color_ == layoutColor_ &&
        engine.Revision() == layoutRevision_)
        return layout_;
    // Spans depend on the text and the rich flag, not on scale or width, so a resize skips the
    // parsing.
    if (dirty_) spans_ = rich_ ? ParseRichText(text_) : ParsePlainText(text_);
    TextLayoutParams p;
    p.font = font_;
    p.pixelSize = fontSize_ * pixelScale;
    p.unitsToPixels = pixelScale;
    p.maxWidth = wrap_ ? widthUnits * pixelScale : 0;
    p.align = align_;
    p.lineSpacing = lineSpacing_;
    p.color = color_;
    layout_ = LayoutText(engine, spans_, p);
    // Draw detects missing pictures by comparing counts. Without this, a new layout with the same
    // number of runs would keep showing the old text.
    rendered_.clear();
    layoutRevision_ = engine.Revision();
    dirty_ = false;
    layoutScale_ = pixelScale;
    layoutWidth_ = widthUnits;
    layoutColor_ = color_;
    return layout_;
}

// Returns an empty size while the node has no stage, no text engine or no positive scale. Wrapped
// text is measured at the node's current width, so set that before asking for the height.
Vec2 TextNode::PreferredSize() const {
    Stage* stage = GetStage();
    if (!stage || !stage->Text()) return {};
    float scale = WorldMatrix().ScaleFactor();
    if (scale <= 0) return {};
    const TextLayout& l = Layout(*stage->Text(), scale, Size().x);
    return {l.width / scale, l.height / scale};
}

void TextNode::Draw(DrawContext& ctx, const Affine& world, float opacity) const {
    if (!ctx.text || text_.empty()) return;
    float scale = world.ScaleFactor();
    if (scale <= 0) return;
    Rect r = LocalRect();
    const TextLayout& l = Layout(*ctx.text, scale, r.w);
    // Layout pixels -> local units, placed in the rectangle by the alignment.
    float inv = 1 / scale;
    // Wrapped lines are already aligned inside the width and start at the left edge. Unwrapped
    // lines are placed around an anchor at 0, so the origin moves to the middle or right edge.
    float originX = r.x;
    if (!wrap_) {
        if (align_ == TextAlign::Center) originX = r.x + r.w / 2;
        if (align_ == TextAlign::Right) originX = r.x + r.w;
    }
    float h = l.height * inv;
    float originY = valign_ == TextVAlign::Top      ? r.y
                    : valign_ == TextVAlign::Middle ? r.y + (r.h - h) / 2
                                                    : r.y + r.h - h;
    // Rendered once per layout and material: an unchanged label costs no text work per frame.
    const bool materialChanged =
        material_ ? (!renderedFor_ || *renderedFor_ != *material_) : renderedFor_.has_value();
    if (materialChanged) {
        rendered_.clear();
        renderedFor_ = material_ ? std::optional<TextMaterial>(*material_) : std::nullopt;
    }
    if (rendered_.size() != l.runs.size()) {
        rendered_.clear();
        for (const TextRun& run : l.runs)
            rendered_.push_back(RenderRun(*ctx.text, run));
    }
    auto draw = [&](const TextRun& run, const RenderedText& rt, Color c, Vec2 offset) {
        if (!rt.texture || c.a == 0) return;
        float tw = float(rt.texture->Width()), th = float(rt.texture->Height());
        // Subtracting the picture's own left and baseline cancels its padding, so layers grown by
        // different amounts line up on the same pen position. At scale 2 a texture 100 pixels wide
        // covers 50 local units, which the world matrix turns back into 100 pixels.
        Rect dst{originX + (run.x - rt.left + offset.x) * inv,
                 originY + (run.baseline - rt.baseline + offset.y) * inv, tw * inv, th * inv};
        ctx.renderer.DrawTexture(*rt.texture, {}, world, dst, c);
    };
    // Layer by layer, so no run's underlay or outline covers a neighbour's face.
    if (const TextMaterial* m = material_.get()) {
        for (size_t i = 0; i < l.runs.size(); ++i)
            draw(l.runs[i], rendered_[i].underlay, WithRunAlpha(m->underlayColor, l.runs[i].color, opacity),
                 rendered_[i].underlayOffset);
        for (size_t i = 0; i < l.runs.size(); ++i)
            draw(l.runs[i], rendered_[i].outline, WithRunAlpha(m->outlineColor, l.runs[i].color, opacity),
                 {});
    }
    const Color faceTint = material_ ? material_->faceColor : Color::White();
    for (size_t i = 0; i < l.runs.size(); ++i) {
        const TextRun& run = l.runs[i];
        // The face tint multiplies the run's colour, so rich-text colours stay distinct; opacity
        // is then applied to alpha alone.
        Color c = run.color.Modulate(faceTint);
        c.a = uint8_t(std::lround(c.a * opacity));
        draw(run, rendered_[i].face, c, {});
    }
}

}  // namespace vx
