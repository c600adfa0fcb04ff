#include "runtime/TextNode.h"

#include <cmath>

#include "runtime/DrawContext.h"
#include "runtime/Renderer.h"
#include "runtime/Stage.h"

namespace vx {

void TextNode::SetText(std::string utf8) {
    if (utf8 == text_) return;
    text_ = std::move(utf8);
    Invalidate();
}

void TextNode::SetFont(std::string family) {
    font_ = std::move(family);
    Invalidate();
}

void TextNode::SetFontSize(float units) {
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

const TextLayout& TextNode::Layout(TextEngine& engine, float pixelScale, float widthUnits) const {
    if (!dirty_ && pixelScale == layoutScale_ && widthUnits == layoutWidth_ && color_ == layoutColor_ &&
        engine.Revision() == layoutRevision_)
        return layout_;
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
    rendered_.clear();
    layoutRevision_ = engine.Revision();
    dirty_ = false;
    layoutScale_ = pixelScale;
    layoutWidth_ = widthUnits;
    layoutColor_ = color_;
    return layout_;
}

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
    float originX = r.x;
    if (!wrap_) {
        if (align_ == TextAlign::Center) originX = r.x + r.w / 2;
        if (align_ == TextAlign::Right) originX = r.x + r.w;
    }
    float h = l.height * inv;
    float originY = valign_ == TextVAlign::Top      ? r.y
                    : valign_ == TextVAlign::Middle ? r.y + (r.h - h) / 2
                                                    : r.y + r.h - h;
    // Rendered once per layout: an unchanged label costs no text work per frame.
    if (rendered_.size() != l.runs.size()) {
        rendered_.clear();
        for (const TextRun& run : l.runs)
            rendered_.push_back(ctx.text->Render(run.style, run.text));
    }
    for (size_t i = 0; i < l.runs.size(); ++i) {
        const TextRun& run = l.runs[i];
        const RenderedText& rt = rendered_[i];
        if (!rt.texture) continue;
        Color c = run.color;
        c.a = uint8_t(std::lround(c.a * opacity));
        if (c.a == 0) continue;
        float tw = float(rt.texture->Width()), th = float(rt.texture->Height());
        Rect dst{originX + run.x * inv, originY + (run.baseline - rt.baseline) * inv, tw * inv, th * inv};
        ctx.renderer.DrawTexture(*rt.texture, {}, world, dst, c);
    }
}

}  // namespace vx
