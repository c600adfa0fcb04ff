#pragma once

#include <string>

#include "assets/NxAssetNotifier.h"
#include "backend/NxWebServicePresenter.h"

namespace vexaquz {

// How the web service client and the asset layer reach the player: the shared popup and the
// loading indicator of the current scene's layer controller, and the toasts. Whatever scene is
// shown, its controller is the one that answers (NxLayerController::Instance()).
class UiKitPresenter : public NxSdk::WebService::NxWebServicePresenter, public NxSdk::NxAssetNotifier {
public:
    void OpenPopup(const std::string& title, const std::string& content, bool isClose) override;
    void HideLoading() override;
    void ShowErrorToast(const std::string& key) override;
    void OpenPopup(const std::string& title, const std::string& content) override;
};

}  // namespace vexaquz
