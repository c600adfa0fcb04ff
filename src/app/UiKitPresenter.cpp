/*
 * Passes messages for the player to the UI kit, looking up the current controller on each call and
 * keeping no state of its own. Without a controller, a popup or toast becomes a log warning and
 * HideLoading does nothing.
 */
#include "app/UiKitPresenter.h"

#include "runtime/Log.h"
#include "ui_kit/LPopup.h"
#include "ui_kit/NxLayerController.h"
#include "ui_kit/NxNotifyController.h"

namespace vexaquz {

void UiKitPresenter::OpenPopup(const std::string& title, const std::string& content, bool isClose) {
    if (!NxSdk::NxLayerController::Instance()) {
        vx::LogWarning("ui", "no layer controller to show '" + content + "'");
        return;
    }
    NxSdk::LPopup::OpenPopup(title, content, isClose);
}

// Callers that give no isClose get true, through the same controller check.
void UiKitPresenter::OpenPopup(const std::string& title, const std::string& content) {
    OpenPopup(title, content, true);
}

void UiKitPresenter::HideLoading() {
    if (auto* controller = NxSdk::NxLayerController::Instance()) controller->HideLoading();
}

void UiKitPresenter::ShowErrorToast(const std::string& key) {
    if (auto* toasts = NxSdk::NxNotifyController::Instance()) {
        toasts->AddNotify(key, NxSdk::TypeNotify::Error);  // the toast translates
    } else {
        vx::LogWarning("ui", "no toasts to show '" + key + "'");
    }
}

}  // namespace vexaquz
