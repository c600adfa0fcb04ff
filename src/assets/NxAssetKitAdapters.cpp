/*
 * Passes the asset layer's messages, download progress and the kit's sound names on to the ui kit
 * and the audio controller, one call each. The toast controller is looked up on each call, so one
 * created later is still found.
 */
#include "assets/NxAssetKitAdapters.h"

#include "assets/NxAudioController.h"
#include "ui_kit/LPopup.h"
#include "ui_kit/NxNotifyController.h"
#include "ui_kit/NxProgressBar.h"

namespace NxSdk {

void NxKitAssetNotifier::ShowErrorToast(const std::string& key) {
    if (NxNotifyController* toasts = NxNotifyController::Instance())
        toasts->AddNotify(key, TypeNotify::Error);
}

void NxKitAssetNotifier::OpenPopup(const std::string& title, const std::string& content) {
    LPopup::OpenPopup(title, content, true);
}

void NxProgressBarView::SetProgress(float percent) {
    bar_.SetProgress(percent);
}

void NxAudioUiSound::PlaySound(std::string_view name) {
    audio_.PlaySound(name);
}

}  // namespace NxSdk
