/*
 * Prepares scene nodes for display: it copies templates into the tree, writes style settings into
 * text materials, spreads a sorting order over a subtree and measures what a subtree covers. Style
 * numbers pass through small filters first, so that NaN or infinity does not reach a material. The
 * layer and bounds code walks the children recursively, and nodes stay owned by their parents
 * throughout.
 */
#include <algorithm>
#include <cmath>
#include <memory>

#include "common/NxCommon.h"
#include "runtime/ImageNode.h"
#include "runtime/Log.h"
#include "runtime/Node.h"
#include "runtime/TextMaterial.h"
#include "runtime/TextNode.h"

// Display objects: copies of templates, text styles on shared materials, layers and bounds.

namespace NxSdk {

namespace {

// Channels are scaled and rounded to the nearest step: 0.5 becomes 127.5 and then 128. Positive
// infinity clamps to 255.
vx::Color ToColor(const NxColor& c) {
    auto channel = [](float v) {
        // NaN and out-of-range style data end up inside 0..255.
        return static_cast<uint8_t>(std::lround(std::clamp(std::isnan(v) ? 0.0F : v, 0.0F, 1.0F) * 255.0F));
    };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

// Style values come from asset data: anything that is not a number counts as 0.
float Finite(float v) {
    return std::isfinite(v) ? v : 0.0F;
}

// Creates a material on first use. Otherwise the one already set is edited in place, so texts
// holding the same material change together.
vx::TextMaterial& MaterialOf(vx::TextNode& text) {
    if (!text.Material()) text.SetMaterial(std::make_shared<vx::TextMaterial>());
    return *text.Material();
}

void AddBounds(const vx::Node& node, std::optional<vx::Rect>& box) {
    // An inactive node hides its whole subtree, so its children are not visited either.
    if (!node.ActiveSelf()) return;
    if (dynamic_cast<const vx::ImageNode*>(&node) || dynamic_cast<const vx::TextNode*>(&node)) {
        const vx::Rect r = node.LocalRect();
        if (r.w > 0 && r.h > 0) {
            const vx::Affine world = node.WorldMatrix();
            // All four corners are needed because the world matrix may rotate. A 10 by 4 rectangle
            // at the origin, turned so that (x, y) goes to (-y, x), covers x from -4 to 0 and y
            // from 0 to 10.
            for (const vx::Vec2 corner : {vx::Vec2{r.x, r.y}, vx::Vec2{r.x + r.w, r.y},
                                          vx::Vec2{r.x, r.y + r.h}, vx::Vec2{r.x + r.w, r.y + r.h}}) {
                const vx::Vec2 p = world.Apply(corner);
                if (!box) {
                    // The first corner starts a box of zero size; starting from a fixed point
                    // instead would pull that point into the result.
                    box = vx::Rect{p.x, p.y, 0, 0};
                    continue;
                }
                const float x0 = std::min(box->x, p.x), y0 = std::min(box->y, p.y);
                const float x1 = std::max(box->x + box->w, p.x), y1 = std::max(box->y + box->h, p.y);
                box = vx::Rect{x0, y0, x1 - x0, y1 - y0};
            }
        }
    }
    for (const auto& child : node.Children())
        AddBounds(*child, box);
}

}  // namespace

// The parent owns the copy, and the returned pointer only refers to it; null means that nothing
// was attached. Without autoActive the copy's active flag is left as it is.
vx::Node* NxCommon::CreateDisplayObject(const vx::Node& templ, vx::Node& parent, bool autoActive) {
    std::unique_ptr<vx::Node> copy = templ.Clone();
    if (!copy) {
        vx::LogError("NxCommon", "cannot copy the display object '" + templ.Name() + "'");
        return nullptr;
    }
    vx::Node& attached = parent.AddChild(std::move(copy));
    attached.SetPosition({0, 0});
    attached.SetScale(1.0F);
    if (autoActive) attached.SetActive(true);
    return &attached;
}

void NxCommon::TextSetFace(vx::TextNode& text, const NxTextFaceSetting& setting) {
    vx::TextMaterial& m = MaterialOf(text);
    m.faceColor = ToColor(setting.color);
    m.faceDilate = Finite(setting.dilate);
}

void NxCommon::TextSetOutline(vx::TextNode& text, const NxTextOutlineSetting& setting) {
    vx::TextMaterial& m = MaterialOf(text);
    m.outline = setting.outlineActive;
    // Switching the outline off leaves the stored colour and width untouched; the underlay works
    // the same way.
    if (!setting.outlineActive) return;
    m.outlineColor = ToColor(setting.color);
    m.outlineWidth = Finite(setting.thickness);
}

void NxCommon::TextSetUnderlay(vx::TextNode& text, const NxTextUnderlaySetting& setting) {
    vx::TextMaterial& m = MaterialOf(text);
    m.underlay = setting.underlayActive;
    if (!setting.underlayActive) return;
    m.underlayColor = ToColor(setting.color);
    m.underlayOffsetX = Finite(setting.offsetX);
    m.underlayOffsetY = Finite(setting.offsetY);
    m.underlayDilate = Finite(setting.dilate);
    m.underlaySoftness = Finite(setting.softness);
}

void NxCommon::SetRenderLayer(vx::Node& root, int sortingOrder) {
    root.SetSortingOrder(sortingOrder);
    for (const auto& child : root.Children())
        SetRenderLayer(*child, sortingOrder);
}

std::optional<vx::Rect> NxCommon::CalculateDisplayBounds(const vx::Node& root) {
    // Looks at the ancestors once. Below the root, ActiveSelf is enough, since the walk stops at
    // an inactive node. An empty result also means that no image or text with a positive size was
    // found.
    if (!root.ActiveInHierarchy()) return std::nullopt;
    std::optional<vx::Rect> box;
    AddBounds(root, box);
    return box;
}

// Names compare character by character, not as numbers: "Item10" sorts before "Item2".
int NxCommon::CompareToggle(const vx::Node& a, const vx::Node& b) {
    const int c = a.Name().compare(b.Name());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace NxSdk
