/*
 * Builds the indicator's whole node tree once in the constructor and afterwards only switches it
 * on and off. Showing fades the backdrop in and may schedule a timed hide; hiding undoes both, so
 * the next show starts from a known state. Timed hides are tied to waits_, which hiding replaces
 * with a new lifetime.
 */
#include "ui_kit/NxLoading.h"

#include <cmath>

#include "runtime/ImageNode.h"
#include "ui_kit/NxAutoRotate.h"
#include "ui_kit/NxPanel.h"
#include "ui_kit/NxUiTheme.h"

namespace NxSdk {
namespace {

constexpr int DOTS = 12;
constexpr float RING_RADIUS = 46;

}  // namespace

NxLoading::NxLoading(NxUiContext& ui, std::string name) : vx::Node(std::move(name)), ui_(ui) {
    SetStretch(true);
    // The backdrop takes every touch so nothing under the indicator can be pressed.
    auto& backdrop = Add<vx::ImageNode>("backdrop");
    backdrop.SetStretch(true);
    backdrop.SetTint({12, 6, 2, 120});
    backdrop.SetInputEnabled(true);
    backdrop_ = &backdrop;

    NxPanelStyle cardStyle = NxTheme::Round(vx::Color{40, 22, 12, 235}, NxTheme::GOLD_DARK, 36);
    cardStyle.shadowBlur = 16;
    cardStyle.shadowOffset = {0, 10};
    auto& card = backdrop.Add<NxPanel>("card", cardStyle);
    card.SetSize({200, 200});

    auto& spinner = card.Add<NxAutoRotate>(ui, "spinner");
    spinner.SetSize({2 * RING_RADIUS + 24, 2 * RING_RADIUS + 24});
    spinner.velocity = 300;
    spinner_ = &spinner;
    for (int i = 0; i < DOTS; ++i) {
        // Dots run clockwise from the top: i = 0 sits at (0, -46) and i = 3 at (46, 0). With k =
        // (i + 1) / 12 the diameter grows from about 8.8 to 18 and alpha from 76 to 255.
        float a = float(i) / DOTS * 2 * 3.14159265f;
        // The leading dot is largest and brightest; the tail fades like a comet.
        float k = float(i + 1) / DOTS;
        float d = 8 + 10 * k;
        vx::Color c = Lerp(NxTheme::GOLD_DARK, NxTheme::GOLD_LIGHT, k);
        c.a = uint8_t(60 + 195 * k);
        auto& dot = spinner.Add<NxPanel>("dot", NxPanelStyle::Flat(c, d / 2));
        dot.SetSize({d, d});
        dot.SetPosition({RING_RADIUS * std::sin(a), -RING_RADIUS * std::cos(a)});
    }
    auto& core = card.Add<NxPanel>("core", NxTheme::Round(NxTheme::RED, NxTheme::GOLD, 18));
    core.SetSize({36, 36});
    SetActive(false);
}

void NxLoading::ShowLoading(bool autoHide, std::function<void()> actionAutoHide) {
    // Replaced on every call, even without auto-hide, so a wait started earlier runs the newest
    // callback, or none if the last call gave none.
    actionCallback = std::move(actionAutoHide);
    if (!ActiveSelf()) {
        SetActive(true);
        backdrop_->SetOpacity(0);
        ui_.GetTweens().Fade(*backdrop_, 1, 0.18).SetEase(vx::Ease::OutQuad);
    }
    if (!autoHide) return;
    ui_.GetScheduler().After(*waits_, AUTO_HIDE_SECONDS, [this] {
        // Copied first because HideLoading clears actionCallback.
        auto action = actionCallback;
        HideLoading();
        if (action) action();
    });
}

void NxLoading::HideLoading() {
    waits_ = std::make_unique<vx::Lifetime>();
    actionCallback = nullptr;
    // A fade still running would overwrite the opacity restored next.
    ui_.GetTweens().KillTarget(*backdrop_);
    backdrop_->SetOpacity(1);
    SetActive(false);
}

}  // namespace NxSdk
