/*
 * Moves one text child leftwards each frame through a scheduler callback tied to run_. StartRun
 * stops the earlier run first, so callbacks don't pile up.
 */
#include "ui_kit/NxTextRun.h"

#include <algorithm>

#include "ui_kit/NxText.h"

namespace NxSdk {

NxTextRun::NxTextRun(NxUiContext& ui, std::string name) : vx::Node(std::move(name)), ui_(ui) {
    SetClipChildren(true);
    auto& text = Add<NxText>("txtRun");
    text.SetAnchor({0, 0.5f});
    text.SetPivot({0, 0.5f});
    text.SetVAlign(vx::TextVAlign::Middle);
    text_ = &text;
}

void NxTextRun::StartRun(const std::string& text) {
    StopRun();
    text_->SetText(text);
    running_ = true;
    float width = std::max(1.0f, text_->PreferredSize().x);
    text_->SetSize({width, Size().y});
    text_->SetPosition({Size().x, 0});
    ui_.GetScheduler().EachFrame(*run_, [this, width](const vx::FrameTime& t) {
        float x = text_->Position().x - speed * float(t.delta);
        // The text wraps once fully past the left edge: 100 wide in a 300 wide node, it travels
        // from 300 to -100.
        if (x < -width) x = Size().x;
        text_->SetPosition({x, 0});
    });
}

void NxTextRun::StopRun() {
    running_ = false;
    // Replacing the lifetime ends the callback registered on the old one.
    run_ = std::make_unique<vx::Lifetime>();
}

}  // namespace NxSdk
