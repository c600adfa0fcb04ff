/*
 * Runs the fade in, the wait, the fade out and the hiding as one coroutine, with run_ owning both
 * the coroutine and its tweens.
 */
#include "ui_kit/NxAutoHide.h"

namespace NxSdk {

NxAutoHide::NxAutoHide(NxUiContext& ui, std::string name) : NxBehaviour(std::move(name)), ui_(ui) {}

void NxAutoHide::OnShown() {
    ShownNextFrame(ui_.GetScheduler(), [this] {
        if (!isNeedActive) StartHide();
    });
}

void NxAutoHide::OnHidden() {
    run_ = std::make_unique<vx::Lifetime>();
}

void NxAutoHide::StartHide() {
    // A fresh Lifetime ends a run still in progress, so calling this again restarts the timing
    // instead of leaving two runs to fight over the opacity.
    run_ = std::make_unique<vx::Lifetime>();
    ui_.GetScheduler().Start(*run_, [this] { return Run(); });
}

vx::Steps NxAutoHide::Run() {
    if (canvasGroup && timeShow > 0) {
        canvasGroup->SetOpacity(0);
        ui_.GetTweens().Fade(*canvasGroup, 1, timeShow).SetOwner(*run_);
    }
    co_await vx::WaitFrame{};
    co_await vx::WaitSeconds{double(time)};
    if (canvasGroup && timeHide > 0) {
        ui_.GetTweens().Fade(*canvasGroup, 0, timeHide).SetOwner(*run_);
        co_await vx::WaitSeconds{double(timeHide)};
    }
    SetActive(false);
    if (canvasGroup) canvasGroup->SetOpacity(1);
}

}  // namespace NxSdk
