/*
 * Keeps a pressed flag from pointer events, emits onClick while the button is interactable, and
 * picks the tint from both flags when drawing.
 */
#include "runtime/Button.h"

namespace vx {

Button::Button(std::string name) : ImageNode(std::move(name)) {
    SetInputEnabled(true);
}

void Button::SetInteractable(bool interactable) {
    interactable_ = interactable;
    if (!interactable) pressed_ = false;
}

void Button::Click() {
    if (interactable_ && ActiveInHierarchy()) onClick.Emit();
}

void Button::OnPointerDown(PointerEvent&) {
    pressed_ = interactable_;
}

void Button::OnPointerUp(PointerEvent&) {
    pressed_ = false;
}

void Button::OnClick(PointerEvent&) {
    if (interactable_) onClick.Emit();
}

void Button::OnActiveChanged(bool) {
    // Runs on either change, so a button hidden while held does not come back drawn as pressed.
    pressed_ = false;
}

std::unique_ptr<Node> Button::CloneSelf() const {
    auto copy = std::make_unique<Button>();
    // The copy starts unpressed even when the original is held down.
    copy->CopyImageState(*this);
    copy->interactable_ = interactable_;
    return copy;
}

void Button::Draw(DrawContext& ctx, const Affine& world, float opacity) const {
    Color tint = Tint();
    if (!interactable_)
        tint = tint.Modulate(DISABLED_TINT);
    else if (pressed_)
        tint = tint.Modulate(PRESSED_TINT);
    DrawTinted(ctx, world, opacity, tint);
}

}  // namespace vx
