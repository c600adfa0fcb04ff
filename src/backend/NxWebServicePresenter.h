#pragma once

#include <string>

namespace NxSdk::WebService {

// What the web service client needs from the screen framework: the shared message popup and the
// loading indicator. The layer controller implements it when the app is wired; texts are
// translation keys (or the backend's own message), translated by the popup.
class NxWebServicePresenter {
public:
    virtual ~NxWebServicePresenter() = default;
    // The shared message popup without buttons; `isClose` shows its close button.
    virtual void OpenPopup(const std::string& title, const std::string& content, bool isClose) = 0;
    virtual void HideLoading() = 0;
};

}  // namespace NxSdk::WebService
