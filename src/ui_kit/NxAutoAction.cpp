/*
 * Waits for the countdown, if one is attached, and then performs the click, the callback and the
 * hiding in that order.
 */
#include "ui_kit/NxAutoAction.h"

namespace NxSdk {

void NxAutoAction::OnShown() {
    ShownNextFrame(ui_.GetScheduler(), [this] { Begin(); });
}

void NxAutoAction::Begin() {
    if (countdown <= 0) return;
    if (!countDown) {
        Act();
        return;
    }
    done_ = countDown->OnCountDownComplete.Connect([this] { Act(); });
    countDown->SetSeconds(countdown);
    countDown->StartCountDown();
}

void NxAutoAction::Act() {
    // Disconnected first, so a later completion of the same countdown does not act again.
    done_.Disconnect();
    if (btAction) btAction->Click();
    if (actionCallback) actionCallback();
    if (autoHide) SetActive(false);
}

}  // namespace NxSdk
