#pragma once

#include <optional>
#include <string>

#include "runtime/TextNode.h"

namespace NxSdk {

// A text with the kit's optional effects: a drop shadow and an outline, both drawn from the
// same layout in one flat colour under the text (so rich-text colours keep their own look on
// top). Everything else is vx::TextNode.
class NxText : public vx::TextNode {
public:
    explicit NxText(std::string name = {}) : vx::TextNode(std::move(name)) {}

    // A label under `parent` in one size and colour, centred both ways; `richText` false shows
    // tags as typed (names and numbers from the backend).
    static NxText& AddCentered(vx::Node& parent, const std::string& name, float size, vx::Color color,
                               bool richText = true) {
        auto& t = parent.Add<NxText>(name);
        t.SetFontSize(size);
        t.SetColor(color);
        t.SetAlign(vx::TextAlign::Center);
        t.SetVAlign(vx::TextVAlign::Middle);
        t.SetRichText(richText);
        return t;
    }

    void SetShadow(vx::Color color, vx::Vec2 offset = {0, 2}) { shadow_ = Effect{color, offset}; }
    void ClearShadow() { shadow_.reset(); }
    // Outline `width` units wide (drawn as eight offset copies; meant for titles and numbers).
    void SetOutline(vx::Color color, float width = 2) { outline_ = Effect{color, {width, width}}; }
    void ClearOutline() { outline_.reset(); }

    void Draw(vx::DrawContext& ctx, const vx::Affine& world, float opacity) const override;

private:
    struct Effect {
        vx::Color color;
        vx::Vec2 offset;
    };
    void DrawFlat(vx::DrawContext& ctx, const vx::Affine& world, float opacity, vx::Color color,
                  vx::Vec2 offset) const;

    std::optional<Effect> shadow_;
    std::optional<Effect> outline_;
};

}  // namespace NxSdk
