#pragma once

#include <memory>
#include <optional>
#include <string>

#include "runtime/Node.h"
#include "runtime/RichText.h"
#include "runtime/TextLayout.h"
#include "runtime/TextMaterial.h"

namespace vx {

// UTF-8 text in the node's rectangle: rich-text tags (see ParseRichText) unless switched off,
// wrapping at the rectangle's width when enabled, horizontal and vertical alignment. The font
// size is in units; the text is set at the pixel size it covers on screen, so it stays sharp
// under the stage's scaling. The layout is cached and redone only when the text, the style or
// the on-screen scale changes. A text material, when set, adds a face tint and thickening, an
// outline and an underlay; it changes how runs are drawn, never the layout.
class TextNode : public Node {
public:
    explicit TextNode(std::string name = {}) : Node(std::move(name)) {}

    void SetText(std::string utf8);
    const std::string& Text() const { return text_; }
    void SetFont(std::string family);
    const std::string& Font() const { return font_; }
    void SetFontSize(float units);
    float FontSize() const { return fontSize_; }
    void SetColor(Color c) { color_ = c; }
    Color GetColor() const { return color_; }
    void SetAlign(TextAlign a);
    void SetVAlign(TextVAlign a) { valign_ = a; }
    void SetWrap(bool wrap);
    void SetRichText(bool rich);
    void SetLineSpacing(float factor);
    // Shared with every text given the same material: a change to it shows on all of them at the
    // next frame. Null (the default) draws plain glyphs.
    void SetMaterial(std::shared_ptr<TextMaterial> material) { material_ = std::move(material); }
    const std::shared_ptr<TextMaterial>& Material() const { return material_; }

    // Size the text takes, in units, at the current scale (wrapping at the rectangle's width
    // when wrapping is on). Needs the node to be on a stage with a text engine; {0, 0} otherwise.
    Vec2 PreferredSize() const;
    // Lines of the last layout (0 before the first).
    int LineCount() const { return layout_.lines; }

    void Draw(DrawContext& ctx, const Affine& world, float opacity) const override;

protected:
    // A copy shares the material, as copies of a styled label do.
    std::unique_ptr<Node> CloneSelf() const override;
    // The text, style and material of another text, for subclasses' CloneSelf.
    void CopyTextState(const TextNode& from);

private:
    // A run's pictures: the face, and the outline and underlay when the material has them.
    struct RunPictures {
        RenderedText face;
        RenderedText outline;
        RenderedText underlay;
        Vec2 underlayOffset;  // pixels
    };
    RunPictures RenderRun(TextEngine& engine, const TextRun& run) const;
    const TextLayout& Layout(TextEngine& engine, float pixelScale, float widthUnits) const;
    void Invalidate() { dirty_ = true; }

    std::string text_;
    std::string font_ = "default";
    float fontSize_ = 32;
    Color color_ = Color::White();
    TextAlign align_ = TextAlign::Left;
    TextVAlign valign_ = TextVAlign::Top;
    bool wrap_ = false;
    bool rich_ = true;
    float lineSpacing_ = 1;
    std::shared_ptr<TextMaterial> material_;

    mutable std::vector<RichSpan> spans_;
    mutable TextLayout layout_;
    mutable std::vector<RunPictures> rendered_;        // one per run of layout_, made on first draw
    mutable std::optional<TextMaterial> renderedFor_;  // the material rendered_ was made with
    mutable uint64_t layoutRevision_ = 0;
    mutable bool dirty_ = true;
    mutable float layoutScale_ = 0;
    mutable float layoutWidth_ = -1;
    mutable Color layoutColor_;
};

}  // namespace vx
