/*
 * Adds a painted panel, a lazily made label, press feedback and a switchable disabled look to the
 * base button. SetNxInteractable changes the interactability and passes the new state to SetupAll,
 * which walks the look lists. The pointer handlers drive Sink, which tweens the scale down and
 * back to restScale_. Draw uses the panel painter once SetPanelStyle has been called.
 */
#include "ui_kit/NxButton.h"

#include "ui_kit/NxUiTheme.h"

namespace NxSdk {

NxButton::NxButton(NxUiContext& ui, std::string name) : vx::Button(std::move(name)), ui_(ui) {}

void NxButton::SetPanelStyle(const NxPanelStyle& style) {
    if (painter_)
        painter_->SetStyle(style);
    else
        painter_.emplace(style);
}

NxText& NxButton::Label() {
    if (!label_) {
        label_ = &Add<NxText>("label");
        label_->SetStretch(true, {12, 4, 12, 4});
        label_->SetAlign(vx::TextAlign::Center);
        label_->SetVAlign(vx::TextVAlign::Middle);
        label_->SetFontSize(NxTheme::TEXT_BUTTON);
        label_->SetColor(NxTheme::CREAM);
        label_->SetShadow({60, 20, 10, 170}, {0, 2});
    }
    return *label_;
}

void NxButton::SetLabel(const std::string& text) {
    Label().SetText("<b>" + text + "</b>");
}

void NxButton::AddImage(vx::ImageNode* image, std::optional<vx::Color> disabledColor,
                        std::shared_ptr<vx::Texture> disabledSprite) {
    // The present look is the one SetupAll restores, so set the image's tint and sprite before
    // adding it. A null image is still stored, and SetupAll skips it.
    ImageEntry e{image, vx::Color::White(), nullptr, disabledColor, std::move(disabledSprite)};
    if (image) {
        e.baseColor = image->Tint();
        e.baseSprite = image->GetTexture();
    }
    images_.push_back(std::move(e));
}

void NxButton::AddText(vx::TextNode* text, std::optional<vx::Color> disabledColor,
                       std::optional<std::string> disabledText) {
    TextEntry e{text, vx::Color::White(), "", disabledColor, std::move(disabledText)};
    if (text) {
        e.baseColor = text->GetColor();
        e.baseText = text->Text();
    }
    texts_.push_back(std::move(e));
}

void NxButton::AddOutline(NxText* text, std::optional<vx::Color> disabledColor) {
    OutlineEntry e{text, vx::Color::White(), disabledColor};
    if (text) e.baseColor = text->GetColor();
    outlines_.push_back(e);
}

void NxButton::SetNxInteractable(bool interactable) {
    // Compared with the interactability, not with lookEnabled_, so a look set by calling SetupAll
    // directly is left alone when the value does not change.
    if (interactable == Interactable()) return;
    SetInteractable(interactable);
    // A button disabled in mid-press would otherwise stay small until the pointer is released.
    if (!interactable) Sink(false);
    SetupAll(interactable);
}

void NxButton::SetupAll(bool isEnable) {
    lookEnabled_ = isEnable;
    if (!goActives.empty()) {
        for (vx::Node* n : goActives)
            if (n) n->SetActive(isEnable);
        for (vx::Node* n : goInActives)
            if (n) n->SetActive(!isEnable);
    }
    for (auto& e : images_) {
        if (!e.image) continue;
        if (isEnable) {
            e.image->SetTint(e.baseColor);
            // The sprite is put back only if the entry has a disabled one; otherwise a texture set
            // since then stays.
            if (e.disabledSprite) e.image->SetTexture(e.baseSprite);
        } else {
            if (e.disabledColor) e.image->SetTint(*e.disabledColor);
            if (e.disabledSprite) e.image->SetTexture(e.disabledSprite);
        }
    }
    for (auto& e : texts_) {
        if (!e.text) continue;
        if (isEnable) {
            e.text->SetColor(e.baseColor);
            if (e.disabledText) e.text->SetText(e.baseText);
        } else {
            if (e.disabledColor) e.text->SetColor(*e.disabledColor);
            if (e.disabledText) e.text->SetText(*e.disabledText);
        }
    }
    for (auto& e : outlines_) {
        if (!e.text) continue;
        if (isEnable)
            e.text->SetColor(e.baseColor);
        else if (e.disabledColor)
            e.text->SetColor(*e.disabledColor);
    }
}

void NxButton::Sink(bool pressed) {
    // A release without a press stops here, so restScale_ is used only after a press has recorded
    // it. A press scale of 1 turns the effect off.
    if (pressed == sunk_ || pressScale_ == 1) return;
    sunk_ = pressed;
    ui_.GetTweens().Kill(sinkTween_);
    if (pressed) {
        // Taken at the press, so a button with its own scale returns to it: at scale 2 and the
        // default 0.95 it sinks to 1.9 and comes back to 2.
        restScale_ = Scale();
        sinkTween_ =
            ui_.GetTweens().Scale(*this, restScale_ * pressScale_, 0.06).SetEase(vx::Ease::OutQuad).Id();
    } else {
        sinkTween_ = ui_.GetTweens().Scale(*this, restScale_, 0.12).SetEase(vx::Ease::OutBack).Id();
    }
}

void NxButton::OnPointerDown(vx::PointerEvent& e) {
    vx::Button::OnPointerDown(e);
    // Sinks only if the base class accepted the press.
    if (Pressed()) Sink(true);
}

void NxButton::OnPointerUp(vx::PointerEvent& e) {
    vx::Button::OnPointerUp(e);
    Sink(false);
}

void NxButton::OnActiveChanged(bool active) {
    vx::Button::OnActiveChanged(active);
    // Hiding snaps the scale back at once instead of tweening, so the button has its full size
    // when it is shown again.
    if (!active && sunk_) {
        sunk_ = false;
        ui_.GetTweens().Kill(sinkTween_);
        SetScale(restScale_);
    }
}

void NxButton::Draw(vx::DrawContext& ctx, const vx::Affine& world, float opacity) const {
    if (!painter_) {
        vx::Button::Draw(ctx, world, opacity);
        return;
    }
    // Both states darken the button's own tint rather than replace it, and disabled is tested
    // before pressed.
    vx::Color tint = Tint();
    if (!Interactable())
        tint = tint.Modulate({150, 150, 150, 255});
    else if (Pressed())
        tint = tint.Modulate({228, 218, 208, 255});
    painter_->Paint(ctx, world, LocalRect(), opacity, tint);
}

}  // namespace NxSdk
