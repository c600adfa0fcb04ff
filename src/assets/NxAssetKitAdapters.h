#pragma once

#include <string>
#include <string_view>

#include "assets/NxAssetNotifier.h"
#include "ui_kit/NxUiSound.h"

namespace NxSdk {

class NxAudioController;
class NxProgressBar;

// The asset layer's messages through the kit: the error toast of NxNotifyController and the
// shared popup LPopup (with its close controls). Silent when the kit has no toast controller or
// layer controller yet.
class NxKitAssetNotifier final : public NxAssetNotifier {
public:
    void ShowErrorToast(const std::string& key) override;
    void OpenPopup(const std::string& title, const std::string& content) override;
};

// A kit progress bar as the bundle controller's progress display. The bar must outlive it
// (keep it beside the bar, in the screen that owns both).
class NxProgressBarView final : public NxProgressView {
public:
    explicit NxProgressBarView(NxProgressBar& bar) : bar_(bar) {}
    void SetProgress(float percent) override;

private:
    NxProgressBar& bar_;
};

// The kit's interface sounds played by the audio controller.
class NxAudioUiSound final : public NxUiSound {
public:
    explicit NxAudioUiSound(NxAudioController& audio) : audio_(audio) {}
    void PlaySound(std::string_view name) override;

private:
    NxAudioController& audio_;
};

}  // namespace NxSdk
