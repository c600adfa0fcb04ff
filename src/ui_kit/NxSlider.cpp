/*
 * Builds the slider from kit panels and turns pointer positions into a value. Press and drag both
 * pass through FromPointer to SetValue, which limits, stores, shows and then announces the value.
 * Show places the fill and handle from value_ alone.
 */
#include "ui_kit/NxSlider.h"

#include <algorithm>
#include <cmath>

#include "runtime/PointerEvent.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxUiTheme.h"

namespace NxSdk {

NxSlider::NxSlider(std::string name) : vx::Node(std::move(name)) {
    SetSize({480, 56});
    NxPanelStyle trackStyle = NxTheme::Round({38, 22, 12, 230}, NxTheme::GOLD_DARK, 12);
    trackStyle.border = 2;
    trackStyle.shadowBlur = 0;
    auto& track = Add<NxPanel>("track", trackStyle);
    track.SetStretch(true, {0, 16, 0, 16});
    NxPanelStyle fillStyle = NxTheme::Round(NxTheme::GOLD, NxTheme::GOLD_DARK, 10);
    fillStyle.shadowBlur = 0;
    auto& fill = track.Add<NxPanel>("fill", fillStyle);
    fill.SetAnchor({0, 0.5f});
    fill.SetPivot({0, 0.5f});
    fill_ = &fill;
    auto& handle = Add<NxPanel>("handle", NxTheme::Round(NxTheme::RED, NxTheme::GOLD_LIGHT, 26));
    handle.SetAnchor({0, 0.5f});
    handle.SetSize({52, 52});
    handle_ = &handle;
    Show();
}

void NxSlider::Show() {
    float w = Size().x;
    // Both parts are anchored to the left edge: at width 480 and value 0.25 the fill is 120 wide
    // and the handle sits at x 120.
    fill_->SetSize({std::max(0.0f, w * value_), 20});
    handle_->SetPosition({w * value_, 0});
}

void NxSlider::SetValue(float value) {
    // std::clamp would let NaN through, so any non-finite input becomes 0 first.
    float v = std::clamp(std::isfinite(value) ? value : 0.0f, 0.0f, 1.0f);
    // Dragging on past an end keeps giving the same clamped value, so listeners hear it once.
    if (v == value_) return;
    value_ = v;
    Show();
    onValueChanged.Emit(value_);
}

void NxSlider::FromPointer(vx::Vec2 screen) {
    vx::Rect r = LocalRect();
    if (r.w <= 0) return;
    SetValue((WorldToLocal(screen).x - r.x) / r.w);
}

void NxSlider::OnPointerDown(vx::PointerEvent& e) {
    FromPointer(e.screen);
}

void NxSlider::OnDrag(vx::PointerEvent& e) {
    FromPointer(e.screen);
}

}  // namespace NxSdk
