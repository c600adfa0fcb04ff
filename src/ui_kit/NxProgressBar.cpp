/*
 * Shows a percentage as a filled track with a label, and can run the value up to 100 on a timer.
 * SetProgress is the common path: it stores the percent, sizes the fill and writes the label, and
 * the timed run calls it on each step. Since that run keeps writing, a value set from outside
 * lasts only if StopFakeProgress is called first.
 */
#include "ui_kit/NxProgressBar.h"

#include <algorithm>
#include <cmath>

#include "ui_kit/NxPanel.h"
#include "ui_kit/NxText.h"
#include "ui_kit/NxUiTheme.h"

namespace NxSdk {

NxProgressBar::NxProgressBar(NxUiContext& ui, std::string name) : vx::Node(std::move(name)), ui_(ui) {
    SetSize({520, 44});
    NxPanelStyle trackStyle = NxTheme::Round(vx::Color{38, 22, 12, 230}, NxTheme::GOLD_DARK, 22);
    trackStyle.border = 3;
    trackStyle.shadowBlur = 0;
    auto& track = Add<NxPanel>("track", trackStyle);
    track.SetStretch(true);
    track_ = &track;
    NxPanelStyle fillStyle = NxTheme::Button(NxTheme::GOLD_LIGHT, NxTheme::GOLD_DARK, {0, 0, 0, 0});
    fillStyle.radius = 16;
    fillStyle.border = 0;
    fillStyle.highlight = 8;
    fillStyle.shadowBlur = 0;
    auto& fill = track.Add<NxPanel>("imgFill", fillStyle);
    fill.SetAnchor({0, 0.5f});
    fill.SetPivot({0, 0.5f});
    // The 6-unit inset matches the 12 units ShowFill takes off the width and height.
    fill.SetPosition({6, 0});
    imgFill_ = &fill;
    auto& text = Add<NxText>("txtPercent");
    text.SetStretch(true);
    text.SetAlign(vx::TextAlign::Center);
    text.SetVAlign(vx::TextVAlign::Middle);
    text.SetFontSize(NxTheme::TEXT_SMALL);
    text.SetColor(NxTheme::CREAM);
    text.SetOutline({60, 30, 10, 220}, 2);
    text_ = &text;
    SetProgress(0);
}

void NxProgressBar::ShowFill(float fraction) {
    fill_ = std::clamp(std::isfinite(fraction) ? fraction : 0.0f, 0.0f, 1.0f);
    vx::Vec2 size = Size();
    float inner = std::max(0.0f, size.x - 12);
    float h = std::max(0.0f, size.y - 12);
    // The fill is never narrower than it is high, which leaves room for its rounded ends. At 520
    // by 44, 1% gives 32 units rather than 5.08, and 50% gives 254.
    imgFill_->SetSize({std::max(fill_ > 0 ? h : 0.0f, inner * fill_), h});
    imgFill_->SetActive(fill_ > 0);
}

void NxProgressBar::SetProgress(float percent) {
    // Stored unclamped: 120 fills the bar but the label reads 120%, while a negative value reads
    // 0%. Fractions are cut, so 99.9 reads 99%.
    currentPercent = std::isfinite(percent) ? percent : 0;
    ShowFill(currentPercent / 100);
    text_->SetText("<b>" + std::to_string(int(std::max(0.0f, currentPercent))) + "%</b>");
}

void NxProgressBar::RunFakeProgress(float second) {
    StopFakeProgress();
    // A full bar restarts from 99 so that there is still something to run.
    float from = currentPercent >= 100 ? 99 : currentPercent;
    // The time given is for a full 0 to 100 run: from 60 with 10 seconds, the rest takes 4.
    double duration = std::max(0.0, double(100 - from) / 100 * second);
    fake_ = ui_.GetTweens()
                .Value(Life(), from, 100, duration, [this](float v) { SetProgress(v); })
                .OnComplete([this] { fake_ = 0; })
                .Id();
}

void NxProgressBar::StopFakeProgress() {
    if (fake_) ui_.GetTweens().Kill(fake_);
    fake_ = 0;
}

bool NxProgressBar::FakeRunning() const {
    return fake_ && ui_.GetTweens().IsActive(fake_);
}

}  // namespace NxSdk
