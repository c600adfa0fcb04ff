#pragma once

#include <string>

#include "runtime/Node.h"
#include "runtime/Signal.h"

namespace NxSdk {

class NxPanel;

// A horizontal slider: a track, a gold fill and a round handle; value 0..1. Takes the finger only
// once started (StartSlider); SetValue works at any time.
class NxSlider : public vx::Node {
public:
    explicit NxSlider(std::string name = "NxSlider");

    vx::Signal<float> onValueChanged;
    float Value() const { return value_; }
    void SetValue(float value);
    void StartSlider() { SetInputEnabled(true); }
    void StopSlider() { SetInputEnabled(false); }

    bool HandlesDrag() const override { return InputEnabled(); }
    void OnPointerDown(vx::PointerEvent& e) override;
    void OnDrag(vx::PointerEvent& e) override;

private:
    void FromPointer(vx::Vec2 screen);
    void Show();
    NxPanel* fill_ = nullptr;
    NxPanel* handle_ = nullptr;
    float value_ = 0;
};

}  // namespace NxSdk
