#pragma once

#include <string>

#include "runtime/ImageNode.h"
#include "runtime/PointerEvent.h"
#include "runtime/Signal.h"

namespace NxSdk {

// A tinted area that takes every touch on it, so nothing below it is pressed: the backdrop of
// popups and modal panels. While clickable, a tap on it raises onClick.
class NxBlocker : public vx::ImageNode {
public:
    explicit NxBlocker(std::string name = {}) : vx::ImageNode(std::move(name)) { SetInputEnabled(true); }

    void SetClickable(bool clickable) { clickable_ = clickable; }
    bool Clickable() const { return clickable_; }
    vx::Signal<> onClick;

    void OnClick(vx::PointerEvent&) override {
        if (clickable_) onClick.Emit();
    }

private:
    bool clickable_ = false;
};

}  // namespace NxSdk
