#pragma once

#include <functional>

#include "runtime/ImageNode.h"
#include "runtime/PointerEvent.h"
#include "runtime/Signal.h"

namespace vx {

// A tappable image (or, without a texture, a tinted rectangle). Clicks reach the listeners only
// while it is interactable; a non-interactable button still takes the pointer, so nothing below
// it is clicked through it. Pressed and disabled states darken and grey the tint.
class Button : public ImageNode {
public:
    explicit Button(std::string name = {});

    [[nodiscard]] Connection AddClickListener(std::function<void()> listener) {
        return onClick.Connect(std::move(listener));
    }
    Signal<> onClick;

    void SetInteractable(bool interactable);
    bool Interactable() const { return interactable_; }
    bool Pressed() const { return pressed_; }
    // Simulates a click (keyboard, tests): fires the listeners when interactable.
    void Click();

    void OnPointerDown(PointerEvent& e) override;
    void OnPointerUp(PointerEvent& e) override;
    void OnClick(PointerEvent& e) override;
    void Draw(DrawContext& ctx, const Affine& world, float opacity) const override;

    static constexpr Color PRESSED_TINT{200, 200, 200, 255};
    static constexpr Color DISABLED_TINT{200, 200, 200, 128};

protected:
    void OnActiveChanged(bool active) override;
    // A copy has the look and the interactable flag; no click listeners.
    std::unique_ptr<Node> CloneSelf() const override;

private:
    bool interactable_ = true;
    bool pressed_ = false;
};

}  // namespace vx
