#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Button.h"
#include "runtime/ImageNode.h"
#include "runtime/TextNode.h"
#include "runtime/Texture.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiContext.h"

namespace NxSdk {

// A button of the kit: a vx::Button that can draw itself as a rounded, lacquered panel with a
// label, gives touch feedback (it sinks a little while pressed), and switches between an enabled
// and a disabled look.
//
// The look lists (images, texts, outlines) record the enabled look of each entry when it is
// added (colour, sprite, text; white, none or "" when the entry is missing) and take the
// disabled look given with it when the button's look is disabled; entries without a disabled
// value keep their base look. goActives are shown exactly when the look is enabled and goInActives
// exactly when it is disabled (only when goActives is not empty).
class NxButton : public vx::Button {
public:
    explicit NxButton(NxUiContext& ui, std::string name = {});

    // --- The kit's own look ---
    void SetPanelStyle(const NxPanelStyle& style);
    // The centred label (made on first use).
    NxText& Label();
    void SetLabel(const std::string& text);
    // How far the button sinks while pressed (1 = not at all).
    void SetPressScale(float scale) { pressScale_ = scale; }

    // --- Look lists ---
    void AddImage(vx::ImageNode* image, std::optional<vx::Color> disabledColor = std::nullopt,
                  std::shared_ptr<vx::Texture> disabledSprite = nullptr);
    void AddText(vx::TextNode* text, std::optional<vx::Color> disabledColor = std::nullopt,
                 std::optional<std::string> disabledText = std::nullopt);
    void AddOutline(NxText* text, std::optional<vx::Color> disabledColor = std::nullopt);
    std::vector<vx::Node*> goActives;
    std::vector<vx::Node*> goInActives;

    bool NxInteractable() const { return Interactable(); }
    // A new value changes the interactability and switches the look with it.
    void SetNxInteractable(bool interactable);
    void SetupAll(bool isEnable);
    bool LookEnabled() const { return lookEnabled_; }

    void OnPointerDown(vx::PointerEvent& e) override;
    void OnPointerUp(vx::PointerEvent& e) override;
    void Draw(vx::DrawContext& ctx, const vx::Affine& world, float opacity) const override;

protected:
    void OnActiveChanged(bool active) override;

private:
    struct ImageEntry {
        vx::ImageNode* image;
        vx::Color baseColor;
        std::shared_ptr<vx::Texture> baseSprite;
        std::optional<vx::Color> disabledColor;
        std::shared_ptr<vx::Texture> disabledSprite;
    };
    struct TextEntry {
        vx::TextNode* text;
        vx::Color baseColor;
        std::string baseText;
        std::optional<vx::Color> disabledColor;
        std::optional<std::string> disabledText;
    };
    struct OutlineEntry {
        NxText* text;
        vx::Color baseColor;
        std::optional<vx::Color> disabledColor;
    };
    void Sink(bool pressed);

    NxUiContext& ui_;
    std::optional<NxPanelPainter> painter_;
    NxText* label_ = nullptr;
    float pressScale_ = 0.95f;
    vx::Vec2 restScale_{1, 1};
    bool sunk_ = false;
    vx::TweenId sinkTween_ = 0;
    bool lookEnabled_ = true;
    std::vector<ImageEntry> images_;
    std::vector<TextEntry> texts_;
    std::vector<OutlineEntry> outlines_;
};

}  // namespace NxSdk
